/*
 * Draws a frame with SDL: a clear to the camera's background, then the sprites from back to front,
 * then the immediate batches over them in their stored order. Both passes map world positions to
 * pixels through the view from MainCameraView; without one, the frame is just cleared to black.
 * Textures are made when a sprite first needs them and cached by id until the drawer ends or meets
 * an engine with another texture store.
 */
#include "platform/render_draw.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_camera.h"
#include "platform/render_sorting.h"

namespace rw {
namespace {

Uint8 ToByte(float c) {
  if (!(c > 0)) return 0;  // NaN too
  if (c >= 1) return 255;
  // The range tests above keep lround's result within a byte. Halves round up: 0.5 gives 127.5,
  // then 128.
  return static_cast<Uint8>(std::lround(c * 255.0f));
}

SDL_Color ToSdl(Color c) {
  return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

bool Finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// One sprite's sort key and its object. The pointer is borrowed from the engine and used only
// within the same Draw.
struct SpriteItem {
  int layer;
  int order;
  std::uint64_t serial;
  const GameObject* object;
};

}  // namespace

// The index is the drawing rank: a lower one is drawn earlier, so further back.
int SortingLayerIndex(std::string_view name) {
  for (std::size_t i = 0; i < kSortingLayers.size(); ++i)
    if (kSortingLayers[i] == name) return static_cast<int>(i);
  // Remembers names already warned about, since this runs for each sprite in each frame.
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(name)).second)
    LogWarning("draw", "unknown sorting layer '" + std::string(name) + "' draws as Default");
  return 1;
}

bool MainCameraView(const Engine& engine, float width, float height, CameraView& out) {
  const GameObject* cam = engine.main_camera();
  if (!cam || !cam->camera() || cam->IsDestroying()) return false;
  const Camera& c = *cam->camera();
  // Written as negated comparisons so that a NaN size or aspect is refused too. On failure out is
  // left untouched.
  if (!(c.orthographic_size > 0) || !(c.aspect > 0) || width <= 0 || height <= 0) return false;
  const Vec3 p = cam->position();
  // Size 5 with aspect 1.6 gives extents of 8 across and 5 up.
  out = CameraView{{p.x, p.y}, c.orthographic_size * c.aspect, c.orthographic_size, width, height};
  return true;
}

// SDL frees a renderer's textures along with it, so the drawer must be destroyed before its
// renderer.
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
  // A hit may be null, for an id whose image was unusable or whose texture could not be created.
  // SDL then draws that sprite as a plain quad in its colour.
  if (auto it = textures_.find(id); it != textures_.end()) return it->second;
  const Image* image = engine.textures().Get(id);
  SDL_Texture* texture = nullptr;
  // The upload reads width x 4 bytes for each row, so the pixel buffer must be at least that long
  // in total.
  if (image && !image->Empty() &&
      image->rgba.size() >= static_cast<std::size_t>(image->width) * image->height * 4) {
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

void FrameDrawer::Draw(Engine& engine, int width, int height) {
  CameraView view;
  const bool has_view =
      MainCameraView(engine, static_cast<float>(width), static_cast<float>(height), view);
  const Color background =
      has_view ? engine.main_camera()->camera()->background : Color{0, 0, 0, 1};
  const SDL_Color bg = ToSdl(background);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  if (!has_view) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  // Sprites: only objects active in the hierarchy and not on their way out.
  std::vector<SpriteItem> sprites;
  engine.ForEachObject([&](const GameObject& o) {
    if (!o.renderer() || o.IsDestroying() || !o.activeInHierarchy()) return;
    sprites.push_back({SortingLayerIndex(o.renderer()->sorting_layer), o.renderer()->sorting_order,
                       o.serial(), &o});
  });
  // std::sort does not keep equal items in order, so the serial settles ties; otherwise
  // overlapping sprites of the same layer and order could swap between frames.
  std::sort(sprites.begin(), sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
  });
  // Two triangles sharing the diagonal from corner 0 to corner 2. Corners must therefore be listed
  // around the outline, here and in the line pass.
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  for (const SpriteItem& item : sprites) {
    const SpriteRenderer& r = *item.object->renderer();
    if (r.color.a <= 0) continue;
    const Affine m = item.object->WorldTransform();
    // Places the pivot at the local origin: width 2 with pivot 0.5 spans -1 to 1, with pivot 0 it
    // spans 0 to 2.
    const float x0 = -r.pivot.x * r.size.x, x1 = (1 - r.pivot.x) * r.size.x;
    const float y0 = -r.pivot.y * r.size.y, y1 = (1 - r.pivot.y) * r.size.y;
    // Corners top-left, top-right, bottom-right, bottom-left (local y up);
    // image row 0 is the top of the sprite unless flipped.
    const Vec2 local[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    const float vt = r.flip_y ? 1.0f : 0.0f, vb = 1.0f - vt;
    const SDL_FPoint uv[4] = {{0, vt}, {1, vt}, {1, vb}, {0, vb}};
    SDL_Vertex v[4];
    bool ok = true;
    const SDL_Color colour = ToSdl(r.color);
    for (int i = 0; i < 4; ++i) {
      const Vec2 px = view.ToPixels(m.Apply(local[i]));
      ok = ok && Finite(px);
      v[i] = SDL_Vertex{{px.x, px.y}, colour, uv[i]};
    }
    // One NaN or infinite corner drops the whole sprite, before its texture is looked up.
    if (!ok) continue;
    SDL_RenderGeometry(renderer_, TextureFor(engine, r.texture), v, 4, quad, 6);
  }

  // The line pass: quads as two triangles, lines as quads one pixel wide,
  // both with the colour of each vertex.
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  for (const ImmediateBatch& batch : engine.immediate().batches()) {
    // A batch without a shader is blended.
    const bool blend = !batch.shader || batch.shader->blend == BlendMode::Alpha;
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    verts.clear();
    indices.clear();
    auto add = [&](Vec2 px, Color c) {
      verts.push_back(SDL_Vertex{{px.x, px.y}, ToSdl(c), {0, 0}});
    };
    const auto& bv = batch.vertices;
    if (batch.mode == PrimitiveMode::Quads) {
      // An incomplete last quad is ignored: 10 vertices make two quads. Adding to i, not
      // subtracting from the unsigned size, keeps an empty list from wrapping.
      for (std::size_t i = 0; i + 3 < bv.size(); i += 4) {
        Vec2 p[4];
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
          p[k] = view.ToPixels({bv[i + k].position.x, bv[i + k].position.y});
          ok = ok && Finite(p[k]);
        }
        if (!ok) continue;
        // Indices count from the start of this batch's verts, and a skipped quad adds no vertices,
        // so the base comes from the current size.
        const int base = static_cast<int>(verts.size());
        for (int k = 0; k < 4; ++k) add(p[k], bv[i + k].color);
        for (int k : quad) indices.push_back(base + k);
      }
    } else {
      for (std::size_t i = 0; i + 1 < bv.size(); i += 2) {
        const Vec2 a = view.ToPixels({bv[i].position.x, bv[i].position.y});
        const Vec2 b = view.ToPixels({bv[i + 1].position.x, bv[i + 1].position.y});
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // A line of no length has no direction, and the division below would yield NaN.
        if (!Finite(a) || !Finite(b) || len == 0) continue;
        // Half a pixel at right angles to the line, added on one side and taken off on the other.
        // From (0,0) to (10,0) this is (0, 0.5), so the quad spans y from -0.5 to 0.5.
        const float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
        const int base = static_cast<int>(verts.size());
        add({a.x + nx, a.y + ny}, bv[i].color);
        add({a.x - nx, a.y - ny}, bv[i].color);
        add({b.x - nx, b.y - ny}, bv[i + 1].color);
        add({b.x + nx, b.y + ny}, bv[i + 1].color);
        for (int k : quad) indices.push_back(base + k);
      }
    }
    if (!indices.empty())
      SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()),
                         indices.data(), static_cast<int>(indices.size()));
  }
}

}  // namespace rw
