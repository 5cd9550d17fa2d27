/*
 * Decodes a folder of PNG files once and copies the pictures into the texture store of the engine
 * it is given, named by file stem. The decoded list is a function-local static, so later calls in
 * the process don't touch the disk.
 */
#include "support/game_textures.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/texture_loader.h"

namespace rw::test {

void AddGameTextures(Engine& engine) {
  static const std::vector<std::pair<std::string, Image>> images = [] {
    std::vector<std::pair<std::string, Image>> out;
    TextureStore store;
    const std::string dir = std::string(ROPEWICK_ASSETS_DIR) + "/images";
    LoadTextureFolder(store, dir);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() != ".png") continue;
      const std::string name = entry.path().stem().string();
      if (const Image* image = store.Get(store.Find(name))) out.emplace_back(name, *image);
    }
    return out;
  }();
  // A name the engine already holds keeps its picture.
  for (const auto& [name, image] : images)
    if (!engine.textures().Find(name)) engine.textures().Add(image, name);
}

}  // namespace rw::test
