#include "platform/texture_loader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "platform/assets.h"
#include "platform/png.h"

namespace rw {

std::size_t LoadTextureFolder(TextureStore& store, const std::string& images_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(images_dir, ec)) {
    LogWarning("textures", "no images folder '" + images_dir + "'; sprites draw flat colour");
    return 0;
  }
  std::vector<fs::path> files;
  for (fs::directory_iterator it(images_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".png" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) throw AssetError(images_dir, "cannot list the folder: " + ec.message());
  // Name order, so texture ids do not depend on the file system's order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::optional<Image> image = ReadPng(file.string());
    if (!image || image->Empty()) throw AssetError(file.string(), "not a readable PNG image");
    const std::string name = file.stem().string();
    if (store.Find(name)) LogWarning("textures", "texture '" + name + "' is loaded twice");
    store.Add(std::move(*image), name);
  }
  LogInfo("textures", std::to_string(files.size()) + " images from '" + images_dir + "'");
  return files.size();
}

std::size_t LoadGameTextures(TextureStore& store, const std::string& assets_dir) {
  return LoadTextureFolder(store, assets_dir + "/images");
}

}  // namespace rw
