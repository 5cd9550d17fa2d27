#pragma once
// Every texture of the game, painted by code (see docs/ART.md for the
// palette, the names and the sizes).

#include <functional>
#include <string>
#include <vector>

#include "art_canvas.h"

namespace art {

struct TextureRecipe {
  std::string name;  // file stem and texture name
  std::function<Canvas()> paint;
};

// In a fixed order (the preview's order).
const std::vector<TextureRecipe>& AllTextures();

// The game's own icon (browser tab, home screen, the web app's manifest)
// in sizes of `side` pixels: not a texture of the game, so not in the list.
Canvas GameIcon(int side);
// The sizes the site ships, as icon-<side>.png.
const std::vector<int>& GameIconSides();

}  // namespace art
