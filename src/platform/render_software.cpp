#include "platform/render_software.h"

#include <climits>
#include <string>

#include "platform/fatal.h"

namespace rw {

SoftwareRenderer::SoftwareRenderer(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > INT_MAX / 4 ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > (std::size_t{1} << 30))
    Fatal(1, "cannot create the software renderer: a target of " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels");
  // Not make_unique: that would fill it (the browser's library has no
  // make_unique_for_overwrite).
  pixels_.reset(
      new std::uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4]);
}

void SoftwareRenderer::Draw(Engine& engine) {
  drawer_.Draw(engine, SpanTarget{pixels_.get(), width_, height_, width_ * 4});
  drawn_ = true;
  ++frames_drawn_;
}

void SoftwareRenderer::RenderFrame(Engine& engine) {
  if (draw_every_frame_) Draw(engine);
}

Image SoftwareRenderer::Capture(Engine& engine) {
  engine.EnsureLinePass();
  Engine::DrawnPoses poses(engine);
  Draw(engine);
  return Pixels();
}

Image SoftwareRenderer::Pixels() const {
  Image image;
  if (!drawn_) return image;
  image.width = width_;
  image.height = height_;
  image.rgba.assign(pixels_.get(), pixels_.get() + static_cast<std::size_t>(width_) * height_ * 4);
  // The alpha channel is whatever blending left there; a frame on screen is opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

std::uint64_t SoftwareRenderer::PixelHash() const {
  if (!drawn_) return 0;
  const std::size_t n = static_cast<std::size_t>(width_) * height_ * 4;
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 4 == 3) continue;  // alpha is whatever blending left (see Pixels)
    h ^= pixels_[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace rw
