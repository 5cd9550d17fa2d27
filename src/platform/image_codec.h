#pragma once
// Decoding downloaded PNG bytes with a bound on the picture's size, giving
// 8-bit RGBA rows top to bottom. Encoding is platform/png.h's EncodePng.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/texture.h"
#include "platform/png.h"

namespace rw {

// Largest width or height DecodeImage accepts, in pixels: a small file that
// claims a huge picture is refused before any memory is set aside for it.
inline constexpr int kMaxImageSide = 4096;

// Decodes bytes into out. On failure returns false, leaves out empty and,
// when error is given, says why. A PNG whose image data would inflate to
// more than its header's picture can hold (width x height x channels at its
// bit depth, with the filter byte of each row) is refused before more than
// that is inflated, so a small file cannot claim gigabytes.
bool DecodeImage(std::string_view bytes, Image& out, std::string* error = nullptr);

// The picture scaled down (each pixel the alpha-weighted mean of the ones it
// covers) to fit within side x side, keeping its shape; unchanged when it fits.
Image FitWithin(const Image& image, int side);

}  // namespace rw
