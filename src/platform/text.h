#pragma once
// Text to images: one line of UTF-8 text rendered with the glyphs the game
// ships (DejaVu Sans Bold's outlines, assets/fonts/text.glyphs, see
// platform/glyph_file.h) into an RGBA image, for button captions, digit
// sprites and other labels drawn by the game's own code. The pixels come
// from our own code and that file alone: the same on every machine.

#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/texture.h"

namespace rw {

struct TextStyle {
  float pixel_height = 32;    // pixels from the highest ascender to the lowest descender
  Color color{1, 1, 1, 1};    // the glyphs
  Color outline{0, 0, 0, 1};  // the outline around them
  int outline_px = 0;         // outline width in pixels, 0 = none
  int padding = 1;            // transparent pixels on every side, outside the outline
};

// The glyph file the text is drawn with: fonts/ of the assets folder.
std::string TextGlyphsPath();

// The rendered line: transparent background, straight (not premultiplied)
// alpha, one pixel row per line of the font's height plus outline and
// padding. Characters the file lacks draw as its missing-glyph box. When the
// file cannot be read the result is an empty image (logged once, with why).
Image RenderText(std::string_view utf8, const TextStyle& style = {});

}  // namespace rw
