#pragma once
// The game's images: every PNG file in <assets>/images/ goes into the
// engine's texture store at start-up, named by its file stem
// ("button_play.png" -> "button_play"), so asset files can name them.

#include <cstddef>
#include <string>

namespace rw {

class TextureStore;

// Loads every *.png directly in images_dir, in name order, into store.
// Returns how many were loaded; a missing folder loads none (logged). A
// file that is not a readable PNG throws AssetError naming that file.
std::size_t LoadTextureFolder(TextureStore& store, const std::string& images_dir);

// LoadTextureFolder on <assets_dir>/images.
std::size_t LoadGameTextures(TextureStore& store, const std::string& assets_dir);

}  // namespace rw
