#pragma once
// PNG in and out of memory. Decoding also takes the other formats stb_image
// reads (JPEG, BMP, GIF...), always giving 8-bit RGBA rows top to bottom.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/texture.h"

namespace rw {

// Largest width or height DecodeImage accepts, in pixels: a small file that
// claims a huge picture is refused before any memory is set aside for it.
inline constexpr int kMaxImageSide = 4096;

// Decodes bytes into out. On failure returns false, leaves out empty and,
// when error is given, says why.
bool DecodeImage(std::string_view bytes, Image& out, std::string* error = nullptr);
// Encodes an RGBA image as PNG; empty for an empty or malformed image.
std::string EncodePng(const Image& image);

}  // namespace rw
