#include "engine/render_geometry.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render_camera.h"
#include "engine/render_sorting.h"

namespace rw {
namespace {

bool Finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// The call to append to: the last one if it draws the same way, else a new one.
DrawCall& CallFor(FrameGeometry& out, std::size_t& used, bool textured, TextureId texture,
                  bool blend) {
  if (used > 0) {
    DrawCall& last = out.calls[used - 1];
    if (last.textured == textured && last.texture == texture && last.blend == blend) return last;
  }
  if (used == out.calls.size()) {
    if (out.spare.empty()) {
      out.calls.emplace_back();
    } else {
      out.calls.push_back(std::move(out.spare.back()));
      out.spare.pop_back();
    }
  }
  DrawCall& call = out.calls[used++];
  call.textured = textured;
  call.texture = texture;
  call.blend = blend;
  call.vertices.clear();
  call.indices.clear();
  return call;
}

void AddQuad(DrawCall& call, const DrawVertex (&v)[4]) {
  const int base = static_cast<int>(call.vertices.size());
  call.vertices.insert(call.vertices.end(), std::begin(v), std::end(v));
  for (int k : kQuad) call.indices.push_back(base + k);
}

DrawVertex Vertex(Vec2 px, Color c, float u = 0, float v = 0) {
  return DrawVertex{px.x, px.y, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a),
                    u,    v};
}

// A pixel-wide band outside each edge of the convex quad v, from the
// edge's colour to nothing: an anti-aliased edge whatever the density.
void AddFringe(DrawCall& call, const DrawVertex (&v)[4]) {
  const float cx = (v[0].x + v[1].x + v[2].x + v[3].x) / 4;
  const float cy = (v[0].y + v[1].y + v[2].y + v[3].y) / 4;
  for (int k = 0; k < 4; ++k) {
    const DrawVertex& p = v[k];
    const DrawVertex& q = v[(k + 1) % 4];
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) continue;
    float nx = dy / len, ny = -dx / len;
    if (nx * ((p.x + q.x) / 2 - cx) + ny * ((p.y + q.y) / 2 - cy) < 0) {
      nx = -nx;
      ny = -ny;
    }
    DrawVertex po = p, qo = q;
    po.x += nx;
    po.y += ny;
    qo.x += nx;
    qo.y += ny;
    po.a = qo.a = 0;
    const DrawVertex band[4] = {p, q, qo, po};
    AddQuad(call, band);
  }
}

}  // namespace

std::uint8_t ColorByte(float c) {
  if (!(c > 0)) return 0;  // NaN too
  if (c >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

int SortingLayerIndex(std::string_view name) {
  for (std::size_t i = 0; i < kSortingLayers.size(); ++i)
    if (kSortingLayers[i] == name) return static_cast<int>(i);
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(name)).second)
    LogWarning("draw", "unknown sorting layer '" + std::string(name) + "' draws as Default");
  return 1;
}

bool MainCameraView(const Engine& engine, float width, float height, CameraView& out) {
  const GameObject* cam = engine.main_camera();
  if (!cam || !cam->camera() || cam->IsDestroying()) return false;
  const Camera& c = *cam->camera();
  if (!(c.orthographic_size > 0) || !(c.aspect > 0) || width <= 0 || height <= 0) return false;
  const Vec3 p = cam->position();
  const float rw = std::clamp(c.rect_w, 0.0f, 1.0f), rh = std::clamp(c.rect_h, 0.0f, 1.0f);
  if (!(rw > 0) || !(rh > 0)) return false;
  const float rx = std::clamp(c.rect_x, 0.0f, 1.0f - rw),
              ry = std::clamp(c.rect_y, 0.0f, 1.0f - rh);
  out = CameraView{{p.x, p.y},          c.orthographic_size * c.aspect,
                   c.orthographic_size, width * rw,
                   height * rh,         width * rx,
                   height * ry};
  return true;
}

void BuildFrameGeometry(const Engine& engine, int width, int height, FrameGeometry& out) {
  std::size_t used = 0;
  CameraView view;
  out.has_view =
      MainCameraView(engine, static_cast<float>(width), static_cast<float>(height), view);
  out.background = out.has_view ? engine.main_camera()->camera()->background : Color{0, 0, 0, 1};
  out.waiting_sprites = 0;
  if (!out.has_view) {
    out.calls.clear();
    return;
  }

  // Sprites: only objects active in the hierarchy and not on their way out.
  std::vector<SpriteItem>& sprites = out.sprites;  // storage kept from frame to frame
  sprites.clear();
  engine.ForEachObject([&](const GameObject& o) {
    if (!o.renderer() || o.IsDestroying() || !o.activeInHierarchy()) return;
    sprites.push_back({SortingLayerIndex(o.renderer()->sorting_layer), o.renderer()->sorting_order,
                       o.serial(), &o});
  });
  std::sort(sprites.begin(), sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
  });
  // The limbs and ropes belong to the figure: the line pass goes right
  // under the head, so the head covers the limbs' neck ends as a body
  // would, and everything the page shows (digits, buttons, titles, the
  // logo, windows) covers the limbs as it covers the head.
  const int first_over_lines = SortingLayerIndex("Figure");
  auto draw_sprite = [&](const SpriteItem& item) {
    const SpriteRenderer& r = *item.object->renderer();
    if (r.color.a <= 0) return;
    if (engine.textures().Waiting(r.texture)) {
      ++out.waiting_sprites;
      return;
    }
    const Affine m = item.object->WorldTransform();
    const float x0 = -r.pivot.x * r.size.x, x1 = (1 - r.pivot.x) * r.size.x;
    const float y0 = -r.pivot.y * r.size.y, y1 = (1 - r.pivot.y) * r.size.y;
    // Corners top-left, top-right, bottom-right, bottom-left (local y up);
    // image row 0 is the top of the sprite unless flipped.
    const Vec2 local[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    const float vt = r.flip_y ? 1.0f : 0.0f, vb = 1.0f - vt;
    const Vec2 uv[4] = {{0, vt}, {1, vt}, {1, vb}, {0, vb}};
    DrawVertex v[4];
    bool ok = true;
    float min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    for (int i = 0; i < 4; ++i) {
      const Vec2 px = view.ToPixels(m.Apply(local[i]));
      ok = ok && Finite(px);
      v[i] = Vertex(px, r.color, uv[i].x, uv[i].y);
      min_x = std::min(min_x, px.x);
      max_x = std::max(max_x, px.x);
      min_y = std::min(min_y, px.y);
      max_y = std::max(max_y, px.y);
    }
    if (!ok) return;
    // Wholly off the target (a hidden score digit waits far above it): no pixel to draw.
    if (max_x < 0 || min_x > static_cast<float>(width) || max_y < 0 ||
        min_y > static_cast<float>(height))
      return;
    // An opaque image at full colour replaces what is behind: no blending,
    // the same pixels. One that fades through its colour still blends.
    const bool blend = v[0].a < 255 || !engine.textures().Opaque(r.texture);
    AddQuad(CallFor(out, used, true, r.texture, blend), v);
  };
  std::size_t next = 0;
  for (; next < sprites.size() && sprites[next].layer < first_over_lines; ++next)
    draw_sprite(sprites[next]);

  // The line pass: quads as two triangles, lines as quads one pixel wide,
  // both with the colour of each vertex. Blended quads (limbs and ropes)
  // get smooth edges: a fringe one target pixel wide that fades to nothing
  // around each, so the edge is anti-aliased at any pixel density.
  for (const ImmediateBatch& batch : engine.immediate().batches()) {
    const bool blend = !batch.shader || batch.shader->blend == BlendMode::Alpha;
    const auto& bv = batch.vertices;
    if (batch.mode == PrimitiveMode::Quads) {
      for (std::size_t i = 0; i + 3 < bv.size(); i += 4) {
        DrawVertex v[4];
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
          const Vec2 px = view.ToPixels({bv[i + k].position.x, bv[i + k].position.y});
          ok = ok && Finite(px);
          v[k] = Vertex(px, bv[i + k].color);
        }
        if (!ok) continue;
        // A quad of full colour replaces what is behind it: drawn without
        // blending (the same pixels, and the software renderer fills it in
        // place); its fringe fades, so it blends. The order stays as it was.
        const bool solid = v[0].a == 255 && v[1].a == 255 && v[2].a == 255 && v[3].a == 255;
        AddQuad(CallFor(out, used, false, 0, blend && !solid), v);
        if (blend) AddFringe(CallFor(out, used, false, 0, true), v);
      }
    } else {
      for (std::size_t i = 0; i + 1 < bv.size(); i += 2) {
        const Vec2 a = view.ToPixels({bv[i].position.x, bv[i].position.y});
        const Vec2 b = view.ToPixels({bv[i + 1].position.x, bv[i + 1].position.y});
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (!Finite(a) || !Finite(b) || len == 0) continue;
        const float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
        const DrawVertex v[4] = {Vertex({a.x + nx, a.y + ny}, bv[i].color),
                                 Vertex({a.x - nx, a.y - ny}, bv[i].color),
                                 Vertex({b.x - nx, b.y - ny}, bv[i + 1].color),
                                 Vertex({b.x + nx, b.y + ny}, bv[i + 1].color)};
        AddQuad(CallFor(out, used, false, 0, blend), v);
      }
    }
  }
  for (; next < sprites.size(); ++next) draw_sprite(sprites[next]);
  // Bars beside a camera rectangle smaller than the target: black over
  // whatever reached past the picture's edges (a window flying in, a
  // figure falling from above), so the picture ends where the stage does.
  if (view.HasBars(static_cast<float>(width), static_cast<float>(height))) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float l = view.left, t = view.top, r = view.left + view.width, b = view.top + view.height;
    const Color black{0, 0, 0, 1};
    // A pixel past the target's edges, so rounding at the edge leaves none.
    const float bars[4][4] = {
        {-1, -1, w + 1, t}, {-1, b, w + 1, h + 1}, {-1, t, l, b}, {r, t, w + 1, b}};
    for (const auto& bar : bars) {
      if (!(bar[2] - bar[0] > 1) || !(bar[3] - bar[1] > 1)) continue;
      const DrawVertex v[4] = {Vertex({bar[0], bar[1]}, black), Vertex({bar[2], bar[1]}, black),
                               Vertex({bar[2], bar[3]}, black), Vertex({bar[0], bar[3]}, black)};
      AddQuad(CallFor(out, used, false, 0, false), v);
    }
  }
  while (out.calls.size() > used) {
    out.spare.push_back(std::move(out.calls.back()));
    out.calls.pop_back();
  }
}

}  // namespace rw
