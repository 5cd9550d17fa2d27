#pragma once
// PNG files: writing frames (screenshots) and reading images back.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "engine/texture.h"

namespace rw {

// Writes an RGBA image as PNG; false (logged) when the file cannot be written.
bool WritePng(const std::string& path, const Image& image);
// Encodes an RGBA image as PNG bytes (the same bytes WritePng writes).
std::string EncodePng(const Image& image);
// Reads a PNG file as RGBA, or nothing (logged) when it is missing or not a PNG.
std::optional<Image> ReadPng(const std::string& path);
std::optional<Image> DecodePng(const std::string& bytes);
// Larger than any image the game or a web server's icon should be: a PNG
// file is read only up to this size.
inline constexpr std::size_t kMaxPngFileBytes = std::size_t{64} << 20;
// Width and height from the header of PNG bytes without decoding the
// pixels (platform/image_codec.cpp); nothing when the bytes do not begin
// with a PNG signature and a sound header chunk. The rest is checked when
// the picture is decoded.
std::optional<std::pair<int, int>> PngSize(const std::string& bytes);

}  // namespace rw
