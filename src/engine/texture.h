#pragma once
// Images in memory (RGBA, 8 bits a channel, rows top to bottom) and the
// engine's texture store. Render backends upload a texture on first use.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/components.h"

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
  // Adds an image and returns its id (never 0, which is the white texture).
  TextureId Add(Image image, std::string name = {});
  const Image* Get(TextureId id) const;
  // The id of the texture added under name, or 0.
  TextureId Find(const std::string& name) const;
  std::size_t size() const { return images_.size(); }

 private:
  std::vector<Image> images_;
  std::vector<std::string> names_;
};

}  // namespace rw
