#pragma once
// PNG files: writing frames (screenshots) and reading images back.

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
// The bytes of a PNG file (read with the same size cap as ReadPng), or
// nothing (logged) when it cannot be read.
std::optional<std::string> ReadPngBytes(const std::string& path);
// Width and height of whole PNG bytes (signature, header, every chunk up
// to the end chunk) without decoding the pixels; nothing when they are not.
std::optional<std::pair<int, int>> PngSize(const std::string& bytes);

}  // namespace rw
