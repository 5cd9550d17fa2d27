#include "platform/texture_loader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/texture.h"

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
    // Checked whole now, decoded when first drawn.
    std::optional<std::string> bytes = ReadFileBytes(file.string());
    const std::optional<std::pair<int, int>> size = bytes ? PngSize(*bytes) : std::nullopt;
    if (!size) {
      if (bytes) LogError("png", "'" + file.string() + "' is not a PNG image");
      throw AssetError(file.string(), "not a readable PNG image");
    }
    const std::string name = file.stem().string();
    if (store.Find(name)) LogWarning("textures", "texture '" + name + "' is loaded twice");
    store.AddPng(std::move(*bytes), size->first, size->second, name, file.string());
  }
  LogInfo("textures", std::to_string(files.size()) + " images from '" + images_dir + "'");
  return files.size();
}

std::size_t LoadGameTextures(TextureStore& store, const std::string& assets_dir) {
  return LoadTextureFolder(store, assets_dir + "/images");
}

}  // namespace rw
