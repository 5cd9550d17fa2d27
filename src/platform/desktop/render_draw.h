#pragma once
// Draws one engine frame onto an accelerated SDL renderer (a window with a
// GPU): the same draw calls as the software renderer's (render_frame.h),
// rasterised by the GPU. Internal to platform/.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/components.h"
#include "engine/render_geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace rw {

class Engine;

class FrameDrawer {
 public:
  explicit FrameDrawer(SDL_Renderer* renderer);
  FrameDrawer(const FrameDrawer&) = delete;
  FrameDrawer& operator=(const FrameDrawer&) = delete;
  ~FrameDrawer();

  // Draws into the renderer's current target, which is width x height pixels.
  void Draw(Engine& engine, int width, int height);

 private:
  SDL_Texture* TextureFor(Engine& engine, TextureId id);
  void DrawWithSdl(Engine& engine, const DrawCall& call, const DrawVertex* vertices,
                   int vertex_count, const int* indices, int index_count);

  SDL_Renderer* renderer_;
  FrameGeometry geometry_;
  std::vector<SDL_Vertex> vertices_;  // of one call, in SDL's form
  const void* store_ = nullptr;       // the texture store the cache belongs to
  std::unordered_map<TextureId, SDL_Texture*> textures_;
};

}  // namespace rw
