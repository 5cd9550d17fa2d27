#pragma once
// A picture of one colour, for tests that need an image but not its content.

#include <cstdint>

#include "engine/texture.h"

namespace rw::test {

inline Image SolidImage(int width, int height, std::uint8_t r, std::uint8_t g = 0,
                        std::uint8_t b = 0) {
  Image image{width, height, {}};
  image.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

}  // namespace rw::test
