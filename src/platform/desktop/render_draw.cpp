#include "platform/desktop/render_draw.h"

#include <string>

#include <SDL.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace rw {
FrameDrawer::FrameDrawer(SDL_Renderer* renderer) : renderer_(renderer) {}

FrameDrawer::~FrameDrawer() {
  for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
}

SDL_Texture* FrameDrawer::TextureFor(Engine& engine, TextureId id) {
  if (store_ != &engine.textures()) {
    // Another engine's store: ids mean other images.
    for (auto& [old_id, texture] : textures_) SDL_DestroyTexture(texture);
    textures_.clear();
    store_ = &engine.textures();
  }
  if (auto it = textures_.find(id); it != textures_.end()) return it->second;
  const Image* image = engine.textures().Get(id);
  SDL_Texture* texture = nullptr;
  if (image && image->HasPixels()) {  // anything else SDL decides, and says why it refuses
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                image->width, image->height);
    if (texture) {
      SDL_UpdateTexture(texture, nullptr, image->rgba.data(), image->width * 4);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
      LogError("draw", std::string("cannot create a texture: ") + SDL_GetError());
    }
  }
  textures_[id] = texture;  // a failed texture is not retried every frame
  return texture;
}

void FrameDrawer::DrawWithSdl(Engine& engine, const DrawCall& call, const DrawVertex* vertices,
                              int vertex_count, const int* indices, int index_count) {
  SDL_SetRenderDrawBlendMode(renderer_, call.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  std::vector<SDL_Vertex>& verts = vertices_;  // storage kept from frame to frame
  verts.clear();
  for (int i = 0; i < vertex_count; ++i) {
    const DrawVertex& v = vertices[i];
    verts.push_back(SDL_Vertex{{v.x, v.y}, SDL_Color{v.r, v.g, v.b, v.a}, {v.u, v.v}});
  }
  SDL_Texture* texture = call.textured ? TextureFor(engine, call.texture) : nullptr;
  // A textured draw blends as its texture says.
  if (texture)
    SDL_SetTextureBlendMode(texture, call.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(renderer_, texture, verts.data(), vertex_count, indices, index_count);
}

void FrameDrawer::Draw(Engine& engine, int width, int height) {
  BuildFrameGeometry(engine, width, height, geometry_);
  const Color bg = geometry_.background;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
  // The stage only: in a window larger than the stage the letterbox bars
  // around it stay as the window cleared them.
  SDL_RenderFillRect(renderer_, nullptr);
  for (const DrawCall& call : geometry_.calls)
    DrawWithSdl(engine, call, call.vertices.data(), static_cast<int>(call.vertices.size()),
                call.indices.data(), static_cast<int>(call.indices.size()));
}

}  // namespace rw
