#pragma once
// The PNG files of the committed art: made once, read at every start.

#include <string>

#include "engine/texture.h"

namespace art {

// Writes the image as the smaller of two PNGs, the game's own screenshot
// encoding (filters chosen per row) and unfiltered rows compressed by zlib
// at its best; a tie goes to the unfiltered one. A reader skips undoing the
// filters of unfiltered rows, which for a smooth image is most of its
// decode (Paeth's above all: each pixel waits for the one on its left).
// False (logged) when the file cannot be written.
bool WriteArtPng(const std::string& path, const rw::Image& image);

}  // namespace art
