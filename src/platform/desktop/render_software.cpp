/*
 * Owns a block of memory, the SDL surface laid over it and the software renderer bound to that
 * surface, and has a FrameDrawer paint engine frames into it. RenderFrame and Capture draw, while
 * Pixels and PixelHash read the surface directly and so see whatever frame was painted last.
 */
#include "platform/desktop/render_software.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/desktop/render_draw.h"
#include "platform/fatal.h"

namespace rw {

struct SoftwareRenderer::Impl {
  // The surface's pixels, left unfilled: every frame starts by clearing
  // the whole target (FrameDrawer::DrawSpans), and nothing reads them
  // before a frame is drawn (Pixels and PixelHash wait for `drawn`).
  std::unique_ptr<std::uint8_t[]> pixels;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FrameDrawer> drawer;
  bool drawn = false;
  // This body runs before the members are destroyed, so the pixel memory, which the surface only
  // borrows, outlives the surface.
  ~Impl() {
    drawer.reset();  // textures go before their renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

SoftwareRenderer::SoftwareRenderer(int width, int height) : impl_(std::make_unique<Impl>()) {
  // The row length in bytes must fit an int: a width of 536870911 gives 2147483644. A size refused
  // here leaves the surface null, and so the renderer null, which ends in the Fatal below.
  if (width > 0 && height > 0 && width <= INT_MAX / 4) {
    impl_->pixels = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // RGBA32 means bytes in the order r, g, b, a on either endianness, which lets Pixels copy rows
    // unconverted.
    impl_->surface = SDL_CreateRGBSurfaceWithFormatFrom(impl_->pixels.get(), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
  }
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer)
    Fatal(1, std::string("cannot create the software renderer: ") + SDL_GetError());
  impl_->drawer = std::make_unique<FrameDrawer>(impl_->renderer, impl_->surface);
}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::RenderFrame(Engine& engine) {
  // When this returns early, Pixels and PixelHash keep answering for the frame drawn before, if
  // there was one.
  if (!draw_every_frame_) return;
  impl_->drawer->Draw(engine, impl_->surface->w, impl_->surface->h);
  impl_->drawn = true;
  ++frames_drawn_;
}

Image SoftwareRenderer::Capture(Engine& engine) {
  engine.EnsureLinePass();
  // Lives until the function returns, so it spans the draw.
  Engine::DrawnPoses poses(engine);
  impl_->drawer->Draw(engine, impl_->surface->w, impl_->surface->h);
  impl_->drawn = true;
  ++frames_drawn_;
  return Pixels();
}

Image SoftwareRenderer::Pixels() const {
  Image image;
  if (!impl_->drawn) return image;
  // SDL may still hold queued draw commands, which must reach the surface before its memory is
  // read.
  SDL_RenderFlush(impl_->renderer);
  const SDL_Surface* s = impl_->surface;
  image.width = s->w;
  image.height = s->h;
  image.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * s->w * 4, row,
                static_cast<std::size_t>(s->w) * 4);
  }
  // The surface's alpha channel is whatever blending left there; a frame on
  // screen is opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

std::uint64_t SoftwareRenderer::PixelHash() const {
  if (!impl_->drawn) return 0;
  SDL_RenderFlush(impl_->renderer);
  const SDL_Surface* s = impl_->surface;
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      for (int c = 0; c < 3; ++c) {  // alpha is whatever blending left (see Pixels)
        // With x = 2 and c = 1 this takes byte 9, the green of the row's third pixel.
        h ^= row[x * 4 + c];
        h *= 1099511628211ull;
      }
  }
  return h;
}

}  // namespace rw
