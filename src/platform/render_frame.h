#pragma once
// Draws one engine frame in software: the sprites of the scene through the
// main camera, with the immediate batches of the line pass between the
// "Scene" and "Figure" layers, rasterised by render_span.h into a target in
// memory. The headless backend's pictures and a window's without a GPU
// (platform/desktop/window.cpp) are drawn by it, so both are the same
// pixels. A steady frame allocates nothing.

#include <unordered_map>

#include "engine/render_geometry.h"
#include "engine/texture.h"
#include "platform/render_span.h"

namespace rw {

class Engine;

// The order of a target pixel's four bytes: the game's images' own, or
// blue first (the usual window surface), alpha last in both.
enum class PixelOrder { kRgba, kBgra };

class SoftwareFrameDrawer {
 public:
  explicit SoftwareFrameDrawer(PixelOrder order = PixelOrder::kRgba) : order_(order) {}
  SoftwareFrameDrawer(const SoftwareFrameDrawer&) = delete;
  SoftwareFrameDrawer& operator=(const SoftwareFrameDrawer&) = delete;

  // Draws the engine's frame over the whole target, the stage scaled to
  // its size (a stage of 800 x 480 drawn into 2400 x 1440 pixels comes out
  // three times as large); every pixel of it is written.
  void Draw(Engine& engine, const SpanTarget& target);

 private:
  SpanImage ImageFor(Engine& engine, TextureId id);

  PixelOrder order_;
  FrameGeometry geometry_;
  const void* store_ = nullptr;  // the texture store the copies below belong to
  // kBgra: each image's copy in the target's order, made when first drawn
  // (a texture's pixels do not change once drawn, see TextureStore).
  std::unordered_map<TextureId, Image> swapped_;
};

}  // namespace rw
