#pragma once
// The game's images: every PNG file in <assets>/images/ goes into the
// engine's texture store at start-up, named by its file stem
// ("button_play.png" -> "button_play"), so asset files can name them.

#include <cstddef>
#include <string>
#include <vector>

namespace rw {

class TextureStore;

// A PNG file of the images folder that is not there yet, with the size of
// its picture (the browser fetches the images the first page does not
// draw after its first frame).
struct LaterImage {
  std::string file;  // "deco_hill.png"
  int width = 0;
  int height = 0;
};

// Loads every *.png directly in images_dir, and the later images as if
// they were there, in name order, into store. Returns how many were
// loaded; a missing folder loads none (logged). Only each file's header is
// read now; it is decoded when first drawn, and a later image read then,
// after TextureStore::Arrived. A file that cannot be read or decoded,
// whatever is wrong with it, draws as flat colour with a warning that
// names it (at its header's size, or none without one).
std::size_t LoadTextureFolder(TextureStore& store, const std::string& images_dir,
                              const std::vector<LaterImage>& later = {});

// LoadTextureFolder on <assets_dir>/images.
std::size_t LoadGameTextures(TextureStore& store, const std::string& assets_dir,
                             const std::vector<LaterImage>& later = {});

}  // namespace rw
