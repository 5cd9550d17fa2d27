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

}  // namespace art
