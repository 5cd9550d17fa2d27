#pragma once
// The recipes of the textures a player reads and looks at most (titles,
// buttons, labels, digits, windows, the head), which the game paints again
// on dense screens; the art tool (tools/make_art.cpp) paints them with the
// rest. See docs/ART.md for the palette, the names and the sizes.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "engine/texture.h"

namespace art {

struct TextureRecipe {
  std::string name;  // file stem and texture name
  // The image at `scale` texels a unit, always of the same design size.
  std::function<Canvas(float scale)> paint;
  // The densest variant worth painting: 1 for the images that stay one
  // texel a unit on every screen.
  int max_density = 1;
};

// In a fixed order (the preview's order).
const std::vector<TextureRecipe>& DenseTextures();

// The head at s texels a unit of its 24-unit design (also the game icon's).
Canvas Head(float s);

// On a screen of `density` texels a unit (2 or 3), every texture of the
// store that has a recipe with dense variants is replaced by the recipe's
// painting at min(density, max_density), made when the texture is first
// drawn, at the same design size. Returns how many were replaced; does
// nothing at density 1. Call it before the first frame is drawn. Where the
// store defers replacements, each has the recipe at one texel a unit as
// its draft.
std::size_t UseDenseTextures(rw::TextureStore& store, int density);

}  // namespace art
