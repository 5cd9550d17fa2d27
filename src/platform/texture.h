#pragma once
// Images in memory (RGBA, 8 bits a channel, rows top to bottom) and the
// engine's texture store. Render backends upload a texture on first use;
// an image added as PNG bytes is decoded then, so a run that draws little
// decodes little.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/components.h"

namespace rw {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  bool Empty() const { return width <= 0 || height <= 0; }
};

class TextureStore {
 public:
  TextureStore();
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // Adds an image and returns its id (never 0, which is the white texture).
  TextureId Add(Image image, std::string name = {});
  // Adds a PNG image of width x height pixels, decoded when Get first asks
  // for it; `source` names it in the log if it then cannot be decoded
  // (its pixels stay empty).
  TextureId AddPng(std::string png, int width, int height, std::string name, std::string source);
  // The image, decoded now if it was added as PNG bytes and not yet asked
  // for (or waited for, if the decoding thread has it in hand).
  const Image* Get(TextureId id) const;
  // Width and height in pixels without decoding; 0 x 0 for an unknown id.
  std::pair<int, int> Size(TextureId id) const;
  // Whether every pixel of the image is fully opaque (decoding it if need
  // be): drawn at full colour it needs no blending.
  bool Opaque(TextureId id) const;
  // The id of the texture added under name, or 0.
  TextureId Find(const std::string& name) const;
  std::size_t size() const { return entries_.size(); }
  // Decodes the PNG images added so far on a thread of its own, in id
  // order, for a run that is about to draw them (a window): its start-up
  // goes on meanwhile. Images that Get asks for first are decoded there.
  void DecodeInBackground();

 private:
  struct Entry {
    int width = 0, height = 0;  // known from the start, also while decoding
    Image image;
    std::string png, source;  // png empty: added as pixels
    std::once_flag decoded;
    bool opaque = false;  // set with the pixels
  };
  static void Decode(Entry& e);

  // A deque: the decoding thread's entries stay put. Get fills in pixels
  // that were promised from the start, hence mutable.
  mutable std::deque<Entry> entries_;
  std::vector<std::string> names_;
  struct Decoder;  // the thread of DecodeInBackground
  std::unique_ptr<Decoder> decoder_;
};

}  // namespace rw
