#pragma once
// Every texture of the game for the art tool: the backdrop, the scenery and
// the blocks (one texel a unit on every screen, so only the tool carries
// their recipes) with the recipes of art/textures.h, and the game's icon.

#include <vector>

#include "art/textures.h"

namespace art {

// Every texture, in a fixed order (the preview's order).
const std::vector<TextureRecipe>& AllTextures();

// The game's own icon (browser tab, home screen, the web app's manifest)
// in sizes of `side` pixels: not a texture of the game, so not in the list.
Canvas GameIcon(int side);
// The sizes the site ships, as icon-<side>.png.
const std::vector<int>& GameIconSides();

}  // namespace art
