#pragma once
// Images in memory (RGBA, 8 bits a channel, rows top to bottom) and the
// engine's texture store. Render backends upload a texture on first use;
// an image added as PNG bytes is decoded then, so a run that draws little
// decodes little.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/components.h"

namespace rw {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  // Known to have every alpha at 255 (a decoder that saw them all says so,
  // sparing the texture store its own scan); false: not known. Whoever
  // lowers an alpha of an image marked so clears it.
  bool opaque = false;
  bool Empty() const { return width <= 0 || height <= 0; }
  // Whether every pixel is there (an image that failed to decode has none).
  bool HasPixels() const {
    return !Empty() && rgba.size() >= static_cast<std::size_t>(width) * height * 4;
  }
};

class TextureStore {
 public:
  TextureStore();

  // Adds an image and returns its id (never 0, which is the white texture).
  TextureId Add(Image image, std::string name = {});
  // Adds an image of width x height pixels that `decode` makes when Get
  // first asks for it; `source` names it in the log if it then cannot be
  // decoded (its pixels stay empty). An image of a denser screen has
  // `texels_per_unit` pixels a design unit.
  using Decoder = std::function<std::optional<Image>()>;
  TextureId AddLazy(int width, int height, Decoder decode, std::string name, std::string source,
                    int texels_per_unit = 1);
  // Puts a denser image (texels_per_unit pixels a unit, made by `decode`
  // when first asked for) in place of texture id, which keeps its name and
  // its size in units. If the denser image cannot be made (or comes out at
  // another size) the one it replaced stands in, with a warning. Only
  // before the texture is first drawn: a backend may hold the old pixels
  // after that. `draft`, if given, makes a quick image at the old size
  // (fewer texels a unit) for deferral below.
  void ReplaceLazy(TextureId id, int texels_per_unit, Decoder decode, std::string source,
                   Decoder draft = {});
  // With deferral on (the browser, where painting a dense image can take
  // a good part of a frame and would hold back the first picture),
  // ReplaceLazy keeps the image it replaces, which draws meanwhile, and
  // PaintNextReplacement makes one dense image in its place between
  // pictures: first one already drawn, else the next in order. False when
  // none is left. The image's Generation then changes, and a backend that
  // holds its old pixels uploads it anew. A replacement whose old image is
  // not there yet (waiting) has no stand-in: its draft stands in, made when
  // first drawn (about a ninth of the dense image's work at three texels a
  // unit), else the dense image is painted then.
  void DeferReplacements(bool on) { defer_replacements_ = on; }
  bool PaintNextReplacement();
  unsigned Generation(TextureId id) const {
    return id < entries_.size() ? entries_[id].generation : 0;
  }
  // As AddLazy, for an image whose file is not there yet (the browser
  // fetches the images the first page does not draw after its first
  // frame): until Arrived it is waiting, Get gives its empty pixels without
  // decoding, and frames leave its sprites out. An image ReplaceLazy puts
  // in its place (painted, not read) does not wait.
  TextureId AddLater(int width, int height, Decoder decode, std::string name, std::string source,
                     int texels_per_unit = 1);
  // Every image added with AddLater is there now.
  void Arrived();
  // Whether the image is still waiting; whether any image added with
  // AddLater has not arrived yet.
  bool Waiting(TextureId id) const {
    // A replacement painted in place of a waiting image does not wait.
    return id < entries_.size() && entries_[id].waiting && !entries_[id].deferred;
  }
  bool Waiting() const { return any_waiting_; }
  // The image, decoded now if it was added lazily and not yet asked for.
  const Image* Get(TextureId id) const;
  // Width and height in pixels without decoding; 0 x 0 for an unknown id.
  std::pair<int, int> Size(TextureId id) const;
  // Width and height in design units (pixels on a screen of density 1).
  std::pair<int, int> UnitSize(TextureId id) const;
  // Whether every pixel of the image is fully opaque (decoding it if need
  // be): drawn at full colour it needs no blending.
  bool Opaque(TextureId id) const;
  // The id of the texture added under name, or 0.
  TextureId Find(const std::string& name) const;
  std::size_t size() const { return entries_.size(); }
  // The textures' names by id ("" for one without).
  const std::vector<std::string>& names() const { return names_; }

 private:
  struct Entry {
    int width = 0, height = 0;  // known from the start
    int texels_per_unit = 1;
    Image image;
    Decoder decode;  // empty: added as pixels, or decoded
    std::string source;
    bool ready = false;               // pixels there (or known missing), opaque set
    bool opaque = false;              // set with the pixels
    std::shared_ptr<Entry> replaced;  // what ReplaceLazy put this in place of
    bool waiting = false;             // added with AddLater, not arrived yet
    unsigned generation = 0;          // changes when the pixels Get gives change
    // A replacement kept for PaintNextReplacement (deferral on).
    struct Deferred {
      int texels_per_unit;
      Decoder decode;
      std::string source;
      Decoder draft;
    };
    std::shared_ptr<Deferred> deferred;
  };
  static void Decode(Entry& e);
  void ReplaceNow(TextureId id, int texels_per_unit, Decoder decode, std::string source) const;
  void PaintDeferred(TextureId id) const;
  void PaintDraft(TextureId id) const;

  // Get fills in pixels that were promised from the start, hence mutable.
  mutable std::deque<Entry> entries_;
  std::vector<std::string> names_;
  bool any_waiting_ = false;
  bool defer_replacements_ = false;
  mutable std::vector<TextureId> deferred_;  // in the order ReplaceLazy was asked
};

}  // namespace rw
