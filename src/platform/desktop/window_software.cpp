#include "platform/desktop/window_software.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "engine/log.h"

namespace rw {
namespace {

// The order of a surface's four bytes in memory, if the renderer can write
// it directly; false for any other format.
bool DirectOrder(const SDL_PixelFormat& f, PixelOrder& order) {
  if (f.BytesPerPixel != 4 || SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
  const bool alpha_high = f.Amask == 0 || f.Amask == 0xFF000000u;
  if (f.Rmask == 0x000000FFu && f.Gmask == 0x0000FF00u && f.Bmask == 0x00FF0000u && alpha_high) {
    order = PixelOrder::kRgba;
    return true;
  }
  if (f.Rmask == 0x00FF0000u && f.Gmask == 0x0000FF00u && f.Bmask == 0x000000FFu && alpha_high) {
    order = PixelOrder::kBgra;
    return true;
  }
  return false;
}

}  // namespace

SoftwareWindow::SoftwareWindow(SDL_Window* window, int stage_w, int stage_h)
    : window_(window), stage_w_(stage_w), stage_h_(stage_h) {
  ok_ = stage_w > 0 && stage_h > 0 && Surface() != nullptr;
  if (!ok_) LogError("window", std::string("no window surface to draw into: ") + SDL_GetError());
}

SoftwareWindow::~SoftwareWindow() = default;

SDL_Surface* SoftwareWindow::Surface() {
  // SDL keeps the surface and makes a new one only when the window's size
  // has changed.
  return SDL_GetWindowSurface(window_);
}

void SoftwareWindow::OutputSize(int& w, int& h) const {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  w = s ? s->w : stage_w_;
  h = s ? s->h : stage_h_;
}

void SoftwareWindow::RenderFrame(Engine& engine) {
  SDL_Surface* s = Surface();
  if (!s || s->w <= 0 || s->h <= 0) return;
  // The engine's screen (the window's size in points, followed on resize).
  if (engine.screen().width > 0 && engine.screen().height > 0) {
    stage_w_ = engine.screen().width;
    stage_h_ = engine.screen().height;
  }
  // The stage as large as the window holds it with its shape, centred.
  const double scale =
      std::min(static_cast<double>(s->w) / stage_w_, static_cast<double>(s->h) / stage_h_);
  const int vw = std::clamp(static_cast<int>(std::lround(stage_w_ * scale)), 1, s->w);
  const int vh = std::clamp(static_cast<int>(std::lround(stage_h_ * scale)), 1, s->h);
  const int vx = (s->w - vw) / 2, vy = (s->h - vh) / 2;
  int points_w = s->w, points_h = s->h;
  SDL_GetWindowSize(window_, &points_w, &points_h);
  const float px = points_w > 0 ? static_cast<float>(s->w) / static_cast<float>(points_w) : 1;
  const float py = points_h > 0 ? static_cast<float>(s->h) / static_cast<float>(points_h) : 1;
  mapping_ = StageMapping{static_cast<float>(vx) / px, static_cast<float>(vy) / py,
                          static_cast<float>(vw) / static_cast<float>(stage_w_) / px,
                          static_cast<float>(vh) / static_cast<float>(stage_h_) / py};

  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  // The bars around the stage.
  const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
  const SDL_Rect bars[4] = {{0, 0, s->w, vy},
                            {0, vy + vh, s->w, s->h - vy - vh},
                            {0, vy, vx, vh},
                            {vx + vw, vy, s->w - vx - vw, vh}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, black);

  PixelOrder order = PixelOrder::kRgba;
  auto* pixels = static_cast<std::uint8_t*>(s->pixels);
  if (DirectOrder(*s->format, order)) {
    std::uint8_t* origin = pixels + static_cast<std::ptrdiff_t>(vy) * s->pitch + vx * 4;
    (order == PixelOrder::kRgba ? rgba_drawer_ : bgra_drawer_)
        .Draw(engine, SpanTarget{origin, vw, vh, s->pitch});
    if (s->format->Amask) {
      // A window with an alpha channel shows the desktop through: opaque.
      for (int y = 0; y < vh; ++y) {
        std::uint8_t* row = origin + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < vw; ++x) row[x * 4 + 3] = 255;
      }
    }
  } else {
    const std::size_t bytes = static_cast<std::size_t>(vw) * static_cast<std::size_t>(vh) * 4;
    if (staging_.size() != bytes) staging_.resize(bytes);  // only when the size changes
    rgba_drawer_.Draw(engine, SpanTarget{staging_.data(), vw, vh, vw * 4});
    std::uint8_t* origin =
        pixels + static_cast<std::ptrdiff_t>(vy) * s->pitch + vx * s->format->BytesPerPixel;
    SDL_ConvertPixels(vw, vh, SDL_PIXELFORMAT_RGBA32, staging_.data(), vw * 4, s->format->format,
                      origin, s->pitch);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace rw
