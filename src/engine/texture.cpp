#include "engine/texture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/log.h"

namespace rw {

// Takes index 0 for the white pixel, so later additions start at id 1 and Find can return 0 for no
// match.
TextureStore::TextureStore() {
  Entry& white = entries_.emplace_back();
  white.width = white.height = 1;
  white.image = Image{1, 1, {255, 255, 255, 255}};
  names_.emplace_back("white");
}

TextureId TextureStore::Add(Image image, std::string name) {
  Entry& e = entries_.emplace_back();
  e.width = image.width;
  e.height = image.height;
  e.image = std::move(image);
  names_.push_back(std::move(name));
  return static_cast<TextureId>(entries_.size() - 1);
}

TextureId TextureStore::AddLazy(int width, int height, Decoder decode, std::string name,
                                std::string source, int texels_per_unit) {
  Entry& e = entries_.emplace_back();
  e.width = width;
  e.height = height;
  e.texels_per_unit = std::max(1, texels_per_unit);
  e.image = Image{width, height, {}};
  e.decode = std::move(decode);
  e.source = std::move(source);
  names_.push_back(std::move(name));
  return static_cast<TextureId>(entries_.size() - 1);
}

void TextureStore::ReplaceLazy(TextureId id, int texels_per_unit, Decoder decode,
                               std::string source, Decoder draft) {
  if (id == 0 || id >= entries_.size()) return;
  if (defer_replacements_) {
    Entry& e = entries_[id];
    if (!e.deferred) deferred_.push_back(id);
    e.deferred = std::make_shared<Entry::Deferred>(
        Entry::Deferred{texels_per_unit, std::move(decode), std::move(source), std::move(draft)});
    return;
  }
  ReplaceNow(id, texels_per_unit, std::move(decode), std::move(source));
}

bool TextureStore::PaintNextReplacement() {
  if (deferred_.empty()) return false;
  // What a picture shows (or leaves out, waiting) first: its stand-in is
  // on screen now.
  auto next = std::find_if(deferred_.begin(), deferred_.end(),
                           [this](TextureId id) { return entries_[id].ready; });
  PaintDeferred(next == deferred_.end() ? deferred_.front() : *next);
  return true;
}

void TextureStore::PaintDeferred(TextureId id) const {
  deferred_.erase(std::find(deferred_.begin(), deferred_.end(), id));
  std::shared_ptr<Entry::Deferred> d = std::move(entries_[id].deferred);
  const unsigned generation = entries_[id].generation;
  ReplaceNow(id, d->texels_per_unit, std::move(d->decode), std::move(d->source));
  Decode(entries_[id]);
  entries_[id].generation = generation + 1;
}

void TextureStore::PaintDraft(TextureId id) const {
  Entry& e = entries_[id];
  std::optional<Image> draft = std::exchange(e.deferred->draft, nullptr)();
  if (!draft || draft->width != e.width || draft->height != e.height) {
    PaintDeferred(id);
    return;
  }
  // In place of the file that is not there: the dense image, once painted,
  // replaces the draft, which stands in if it cannot be made.
  e.decode = [image = std::make_shared<Image>(std::move(*draft))] {
    return std::optional<Image>(std::move(*image));
  };
  e.source += " (draft)";
  e.waiting = false;
  Decode(e);
}

void TextureStore::ReplaceNow(TextureId id, int texels_per_unit, Decoder decode,
                              std::string source) const {
  Entry& e = entries_[id];
  const auto [unit_w, unit_h] = UnitSize(id);
  std::shared_ptr<Entry> replaced = std::make_shared<Entry>(std::move(e));
  e = Entry{};
  e.replaced = std::move(replaced);
  e.texels_per_unit = std::max(1, texels_per_unit);
  e.width = unit_w * e.texels_per_unit;
  e.height = unit_h * e.texels_per_unit;
  e.image = Image{e.width, e.height, {}};
  e.decode = std::move(decode);
  e.source = std::move(source);
}

TextureId TextureStore::AddLater(int width, int height, Decoder decode, std::string name,
                                 std::string source, int texels_per_unit) {
  const TextureId id = AddLazy(width, height, std::move(decode), std::move(name), std::move(source),
                               texels_per_unit);
  entries_[id].waiting = true;
  any_waiting_ = true;
  return id;
}

void TextureStore::Arrived() {
  for (Entry& e : entries_) {
    e.waiting = false;
    // ReplaceLazy moves the waiting mark along with the old entry, so it has to be cleared there
    // too or the fallback could never decode.
    if (e.replaced) e.replaced->waiting = false;
  }
  any_waiting_ = false;
}

void TextureStore::Decode(Entry& e) {
  if (e.ready || e.waiting) return;
  e.ready = true;
  if (e.decode) {
    std::optional<Image> image = e.decode();
    if (image && image->width == e.width && image->height == e.height) {
      e.image = std::move(*image);
    } else if (e.replaced) {
      LogWarning("textures", "'" + e.source + "' cannot be made; the image it replaces stands in");
      Entry old = std::move(*e.replaced);
      e = std::move(old);
      e.ready = false;
      Decode(e);
      return;
    } else {
      LogError("textures", "'" + e.source + "' cannot be decoded; it draws as flat colour");
    }
    e.decode = nullptr;
  }
  e.replaced = nullptr;
  const std::vector<std::uint8_t>& p = e.image.rgba;
  e.opaque = !e.image.Empty() && p.size() >= static_cast<std::size_t>(e.width) * e.height * 4;
  if (!e.opaque || e.image.opaque) return;
  // The AND of every pixel: its alpha byte is 255 only when every pixel's
  // is. Sixteen pixels a step, in eight words of two pixels each that do
  // not wait for one another: twelve instructions a step (a pixel at a
  // time took four a pixel; eight a step, in four words the compiler made
  // two vector ANDs, one a pixel; lanes of sixteen bytes through the
  // compilers' vector extension, eleven); each half of a word is a pixel
  // as a 32-bit load reads it, whatever the byte order. Every 256 pixels
  // the scan stops if a pixel with less alpha was seen: a sprite's first
  // rows (its rounded or clear corners) mostly settle it.
  auto word = [&p](std::size_t at) {
    std::uint64_t w = 0;
    std::memcpy(&w, p.data() + at, 8);
    return w;
  };
  std::uint64_t w0 = ~0ull, w1 = ~0ull, w2 = ~0ull, w3 = ~0ull, w4 = ~0ull, w5 = ~0ull, w6 = ~0ull,
                w7 = ~0ull;
  // The alpha byte of the AND of the words and of `more` (a pixel).
  auto alpha_of_all = [&](std::uint32_t more) {
    const std::uint64_t w = w0 & w1 & w2 & w3 & w4 & w5 & w6 & w7;
    const std::uint32_t all =
        static_cast<std::uint32_t>(w) & static_cast<std::uint32_t>(w >> 32) & more;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &all, 4);
    return bytes[3];
  };
  const std::size_t whole = p.size() / 64 * 64;
  std::size_t i = 0;
  while (i < whole) {
    for (const std::size_t stop = std::min(whole, i + 1024); i < stop; i += 64) {
      w0 &= word(i);
      w1 &= word(i + 8);
      w2 &= word(i + 16);
      w3 &= word(i + 24);
      w4 &= word(i + 32);
      w5 &= word(i + 40);
      w6 &= word(i + 48);
      w7 &= word(i + 56);
    }
    if (alpha_of_all(~0u) != 255) {
      e.opaque = false;
      return;
    }
  }
  std::uint32_t rest = ~0u;
  for (; i + 4 <= p.size(); i += 4) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, p.data() + i, 4);
    rest &= pixel;
  }
  e.opaque = alpha_of_all(rest) == 255;
}

bool TextureStore::Opaque(TextureId id) const {
  if (id >= entries_.size()) return false;
  Entry& e = entries_[id];
  Decode(e);
  return e.opaque;
}

const Image* TextureStore::Get(TextureId id) const {
  if (id >= entries_.size()) return nullptr;
  if (entries_[id].deferred && entries_[id].waiting) {
    if (entries_[id].deferred->draft)
      PaintDraft(id);
    else
      PaintDeferred(id);
  }
  Entry& e = entries_[id];
  Decode(e);
  return &e.image;
}

std::pair<int, int> TextureStore::Size(TextureId id) const {
  if (id >= entries_.size()) return {0, 0};
  return {entries_[id].width, entries_[id].height};
}

std::pair<int, int> TextureStore::UnitSize(TextureId id) const {
  if (id >= entries_.size()) return {0, 0};
  const Entry& e = entries_[id];
  return {e.width / e.texels_per_unit, e.height / e.texels_per_unit};
}

TextureId TextureStore::Find(const std::string& name) const {
  if (name.empty()) return 0;
  // The earliest added texture wins when names repeat. Index 0 is skipped since its result would
  // be 0 anyway.
  for (std::size_t i = 1; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<TextureId>(i);
  return 0;
}

}  // namespace rw
