#pragma once
// The headless render backend: draws frames into pixels in memory with
// the game's software renderer (render_frame.h). It needs no display.
// Drawing a frame still fills every pixel, so by default it draws only the
// frames it is asked for (Capture: the screenshot of the last frame); with
// draw_every_frame it draws each frame the engine renders.

#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/texture.h"
#include "platform/backend.h"
#include "platform/render_frame.h"

namespace rw {

class SoftwareRenderer : public FrameRenderer {
 public:
  // A target of width x height pixels (the engine's screen size).
  SoftwareRenderer(int width, int height);

  void RenderFrame(Engine& engine) override;
  bool DrawsEveryFrame() const override { return draw_every_frame_; }
  void set_draw_every_frame(bool on) { draw_every_frame_ = on; }
  int frames_drawn() const { return frames_drawn_; }

  // Draws the engine's current frame (the scene as it stands and the
  // immediate batches of its last line pass, built now if the engine
  // skipped it) and returns the pixels. After Engine::RunFrame this is the
  // frame that RunFrame rendered.
  Image Capture(Engine& engine);
  // The pixels of the last frame drawn (empty before the first).
  Image Pixels() const;
  // A hash of the last frame's colours (FNV-1a; 0 before the first): two
  // pictures with the same hash look the same.
  std::uint64_t PixelHash() const override;

 private:
  void Draw(Engine& engine);

  int width_ = 0, height_ = 0;
  // Left unfilled: every frame writes every pixel, and nothing reads them
  // before a frame is drawn (Pixels and PixelHash wait for `drawn_`).
  std::unique_ptr<std::uint8_t[]> pixels_;
  SoftwareFrameDrawer drawer_;
  bool drawn_ = false;
  bool draw_every_frame_ = false;
  int frames_drawn_ = 0;
};

}  // namespace rw
