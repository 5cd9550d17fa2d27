#pragma once
// A window's pictures without a GPU: each is drawn by the game's software
// renderer (platform/render_frame.h) straight into the window's surface,
// the stage scaled to fit and centred with black bars around it, and shown
// with SDL_UpdateWindowSurface. The stage is the engine's screen (the
// window's size in points, so on a high-density display it is drawn at
// the surface's finer pixels). The same pixels as a headless picture of
// that size; a steady picture allocates nothing. Internal to platform/.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "platform/render_frame.h"

struct SDL_Window;
struct SDL_Surface;

namespace rw {

// Where the stage lies in a window: window coordinates (points, as SDL's
// mouse events give them) to stage pixels.
struct StageMapping {
  float x = 0, y = 0;              // the stage's top-left corner in points
  float scale_x = 1, scale_y = 1;  // points per stage pixel
  float StageX(float window_x) const { return (window_x - x) / scale_x; }
  float StageY(float window_y) const { return (window_y - y) / scale_y; }
};

class SoftwareWindow : public RenderBackend {
 public:
  // A window showing a stage of stage_w x stage_h pixels until the engine
  // says its screen's size.
  SoftwareWindow(SDL_Window* window, int stage_w, int stage_h);
  ~SoftwareWindow() override;
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;

  // False (with SDL's reason logged) when the window has no surface to
  // draw into.
  bool ok() const { return ok_; }
  void RenderFrame(Engine& engine) override;
  // The window's size in pixels (its surface's) and the stage's place in it.
  void OutputSize(int& w, int& h) const;
  const StageMapping& mapping() const { return mapping_; }

 private:
  SDL_Surface* Surface();

  SDL_Window* window_;
  int stage_w_, stage_h_;
  bool ok_ = false;
  SoftwareFrameDrawer rgba_drawer_{PixelOrder::kRgba};
  SoftwareFrameDrawer bgra_drawer_{PixelOrder::kBgra};
  // A surface of another pixel format: the picture is drawn here and
  // converted into it.
  std::vector<std::uint8_t> staging_;
  StageMapping mapping_;
};

}  // namespace rw
