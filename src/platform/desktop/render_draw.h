#pragma once
// Draws one engine frame onto an SDL renderer: the sprites of the scene
// through the main camera, with the immediate batches of the line pass
// between the "Scene" and "Figure" layers.
// Shared by the software (headless, screenshot) and window backends, so
// both draw the same picture. Internal to platform/.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/components.h"
#include "engine/render_geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace rw {

class Engine;

class FrameDrawer {
 public:
  explicit FrameDrawer(SDL_Renderer* renderer);
  // Draws into `target`, the surface of SDL's software renderer `renderer`,
  // with the span rasteriser (render_span.h): the same pixels as SDL's,
  // what it does not handle drawn by SDL.
  FrameDrawer(SDL_Renderer* renderer, SDL_Surface* target);
  FrameDrawer(const FrameDrawer&) = delete;
  FrameDrawer& operator=(const FrameDrawer&) = delete;
  ~FrameDrawer();

  // Draws into the renderer's current target, which is width x height pixels.
  void Draw(Engine& engine, int width, int height);

 private:
  SDL_Texture* TextureFor(Engine& engine, TextureId id);
  void DrawWithSdl(Engine& engine, const DrawCall& call, const DrawVertex* vertices,
                   int vertex_count, const int* indices, int index_count);
  void DrawSpans(Engine& engine);

  SDL_Renderer* renderer_;
  SDL_Surface* span_target_ = nullptr;  // set: the span rasteriser draws
  FrameGeometry geometry_;
  std::vector<SDL_Vertex> vertices_;  // of one call, in SDL's form
  const void* store_ = nullptr;       // the texture store the cache belongs to
  std::unordered_map<TextureId, SDL_Texture*> textures_;
};

}  // namespace rw
