/*
 * Draws a frame on the CPU: the engine's state becomes a list of draw calls, the target is cleared
 * if needed, and the calls are drawn in list order as quads or triangles. For a BGRA target, red
 * and blue are swapped in the textures, the vertex colours and the background before they reach
 * the span functions. The swapped textures are kept from frame to frame, for one texture store at
 * a time.
 */
#include "platform/render_frame.h"

#include <utility>

#include "engine/engine.h"

namespace rw {
SpanImage SoftwareFrameDrawer::ImageFor(Engine& engine, TextureId id) {
  const Image* source = engine.textures().Get(id);
  if (!source || !source->HasPixels()) return {};  // drawn in its vertex colours
  // No copy here: the result points into the store's own pixels, so it must not outlive them.
  if (order_ == PixelOrder::kRgba) return {source->rgba.data(), source->width, source->height};
  if (store_ != &engine.textures()) {  // another engine's store: ids mean other images
    swapped_.clear();
    store_ = &engine.textures();
  }
  auto it = swapped_.find(id);
  if (it == swapped_.end()) {
    Image copy = *source;
    // Bytes 10, 20, 30, 255 become 30, 20, 10, 255. This runs once for each id, and later draws
    // reuse the copy.
    for (std::size_t i = 0; i + 3 < copy.rgba.size(); i += 4)
      std::swap(copy.rgba[i], copy.rgba[i + 2]);
    it = swapped_.emplace(id, std::move(copy)).first;
  }
  return {it->second.rgba.data(), it->second.width, it->second.height};
}

void SoftwareFrameDrawer::Draw(Engine& engine, const SpanTarget& target) {
  BuildFrameGeometry(engine, target.width, target.height, geometry_);
  const bool swap = order_ == PixelOrder::kBgra;
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // True when the indices are 0,1,2,0,2,3, then 4,5,6,4,6,7 and so on. Index 7, for example, lies
  // in quad 1 and must be 1 * 4 + kQuad[1] = 5. Such a call can be drawn by whole quads without
  // reading its indices.
  auto quad_form = [](const DrawCall& call) {
    const std::size_t quads = call.vertices.size() / 4;
    bool form = call.indices.size() == quads * 6;
    for (std::size_t i = 0; form && i < call.indices.size(); ++i)
      form = call.indices[i] == static_cast<int>(i / 6 * 4) + kQuad[i % 6];
    return form;
  };
  // The clear, unless the first quad drawn (the sky, most pictures) covers
  // the whole target anyway: at 2400 x 1440 that is 14 MB not written.
  bool covered = false;
  if (!geometry_.calls.empty()) {
    const DrawCall& first = geometry_.calls.front();
    if (first.textured && quad_form(first) && !first.vertices.empty()) {
      const SpanImage image = ImageFor(engine, first.texture);
      const DrawVertex* v = first.vertices.data();
      const DrawVertex quad[4] = {v[0], v[1], v[2], v[3]};
      // A quad whose texture has no pixels counts as not covering, so the clear still runs.
      covered = image.rgba && SpanQuadCovers(target, quad, &image, first.blend);
    }
  }
  if (!covered) {
    const Color bg = geometry_.background;
    const std::uint8_t r = ColorByte(bg.r), b = ColorByte(bg.b);
    SpanClear(target, swap ? b : r, ColorByte(bg.g), swap ? r : b, 255);
  }
  for (DrawCall& call : geometry_.calls) {
    // Changes geometry_ itself, so each call may be swapped only once after it is built.
    if (swap)
      for (DrawVertex& v : call.vertices) std::swap(v.r, v.b);
    const SpanImage image = call.textured ? ImageFor(engine, call.texture) : SpanImage{};
    // An untextured call and one whose texture has no pixels both get a null image and draw alike.
    const SpanImage* img = image.rgba ? &image : nullptr;
    const std::size_t quads = call.vertices.size() / 4;
    if (quad_form(call)) {
      for (std::size_t q = 0; q < quads; ++q) {
        const DrawVertex* v = call.vertices.data() + q * 4;
        const DrawVertex quad[4] = {v[0], v[1], v[2], v[3]};
        SpanQuad(target, quad, img, call.blend);
      }
      continue;
    }
    const std::size_t n = call.vertices.size();
    // One or two indices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < call.indices.size(); i += 3) {
      const int a = call.indices[i], b2 = call.indices[i + 1], c = call.indices[i + 2];
      // An index outside the vertices drops only its own triangle; the rest of the call is still
      // drawn.
      if (a < 0 || b2 < 0 || c < 0 || static_cast<std::size_t>(a) >= n ||
          static_cast<std::size_t>(b2) >= n || static_cast<std::size_t>(c) >= n)
        continue;
      SpanTriangle(target, call.vertices[a], call.vertices[b2], call.vertices[c], img, call.blend);
    }
  }
}

}  // namespace rw
