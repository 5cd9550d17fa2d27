#pragma once
// Hand-made PNG files, for pictures the game's own writer never makes.

#include <cstdint>
#include <string>

namespace rw::test {

// An 8-bit RGBA PNG of this size whose image data is `raw` (rows with
// their filter bytes, or anything else) deflated, however much it is.
std::string PngWithData(std::uint32_t width, std::uint32_t height, const std::string& raw);

}  // namespace rw::test
