#pragma once
// PNG files: writing frames (screenshots) and reading images back.

#include <optional>
#include <string>

#include "engine/texture.h"

namespace rw {

// Writes an RGBA image as PNG; false (logged) when the file cannot be written.
bool WritePng(const std::string& path, const Image& image);
// Encodes an RGBA image as PNG bytes (the same bytes WritePng writes).
std::string EncodePng(const Image& image);
// Reads a PNG file as RGBA, or nothing (logged) when it is missing or not a PNG.
std::optional<Image> ReadPng(const std::string& path);
std::optional<Image> DecodePng(const std::string& bytes);

}  // namespace rw
