/*
 * Merges the PNG files found in the folder with the later images into one sorted path list, splits
 * that into plain images and their density variants, and registers each plain image under its stem
 * with the file picked for the screen's density. Pixels are not decoded here: the store gets the
 * size and a callback that yields the image. The path is the key throughout, so a variant can be a
 * later image just as a plain one can.
 */
#include "platform/texture_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "platform/assets.h"
#include "platform/density.h"
#include "platform/png.h"

namespace rw {

std::size_t LoadTextureFolder(TextureStore& store, const std::string& images_dir,
                              const std::vector<LaterImage>& later) {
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
  // ec still holds a failure of opening or stepping the iterator, which also ends the loop;
  // throwing here keeps a partly listed folder from passing as a complete one.
  if (ec) throw AssetError(images_dir, "cannot list the folder: " + ec.message());
  std::map<fs::path, std::pair<int, int>> later_sizes;
  for (const LaterImage& image : later) {
    const fs::path file = fs::path(images_dir) / image.file;
    // One that is there already is read now, as the others.
    if (std::find(files.begin(), files.end(), file) != files.end()) continue;
    // emplace refuses a path it already holds, so a file named twice in later is listed once, with
    // the size given first.
    if (later_sizes.emplace(file, std::pair{image.width, image.height}).second)
      files.push_back(file);
  }
  // Name order, so texture ids do not depend on the file system's order.
  std::sort(files.begin(), files.end());
  // "<name>@<N>x.png" is <name> painted at N texels a unit: on a screen of
  // density D > 1 the variant of the smallest N >= D (else the largest)
  // stands in for <name>, under that name and at its size on the stage.
  std::map<std::string, std::vector<std::pair<int, fs::path>>> variants;
  std::vector<fs::path> bases;
  for (const fs::path& file : files) {
    const std::string stem = file.stem().string();
    const std::size_t at = stem.rfind('@');
    // The suffix must be exactly three characters at the end: "hill@2x" has its '@' at 4 and size
    // 7, so n is 2. Any other stem gives 0 or a value outside 2 to 3 and counts as a plain image,
    // '@' included.
    const int n = at != std::string::npos && stem.size() == at + 3 && stem[at + 2] == 'x'
                      ? stem[at + 1] - '0'
                      : 0;
    if (n >= 2 && n <= 3)
      variants[stem.substr(0, at)].emplace_back(n, file);
    else
      bases.push_back(file);
  }
  const int density = TextureDensity();
  for (const fs::path& base : bases) {
    const std::string name = base.stem().string();
    fs::path file = base;
    int texels_per_unit = 1;
    auto v = variants.find(name);
    // With variants 2 and 3, density 2 takes 2; with only 2, density 3 finds none large enough and
    // steps back to 2. Density 1 keeps the plain file.
    if (density > 1 && v != variants.end()) {
      auto& list = v->second;
      std::sort(list.begin(), list.end());
      auto fit = std::find_if(list.begin(), list.end(),
                              [density](const auto& e) { return e.first >= density; });
      if (fit == list.end()) --fit;
      file = fit->second;
      texels_per_unit = fit->first;
    }
    if (store.Find(name)) LogWarning("textures", "texture '" + name + "' is loaded twice");
    // Looked up by the chosen file, not the base, so the size is that of the picture that will be
    // read.
    if (auto l = later_sizes.find(file); l != later_sizes.end()) {
      // Read whole when first drawn, once it is there.
      store.AddLater(
          l->second.first, l->second.second,
          [path = file.string()]() -> std::optional<Image> {
            std::optional<std::string> png = ReadPngBytes(path);
            if (!png) return std::nullopt;
            return DecodePng(*png);
          },
          name, file.string(), texels_per_unit);
      continue;
    }
    // Checked whole now, decoded when first drawn.
    std::optional<std::string> bytes = ReadPngBytes(file.string());
    const std::optional<std::pair<int, int>> size = bytes ? PngSize(*bytes) : std::nullopt;
    if (!size) {
      if (bytes) LogError("png", "'" + file.string() + "' is not a PNG image");
      throw AssetError(file.string(), "not a readable PNG image");
    }
    // The callback owns the compressed bytes, so decoding needs no second read of the file.
    store.AddLazy(
        size->first, size->second, [png = std::move(*bytes)] { return DecodePng(png); }, name,
        file.string(), texels_per_unit);
  }
  // A variant is only reached through its plain image, so one without it is not loaded, just
  // reported.
  for (const auto& [name, list] : variants)
    if (!store.Find(name))
      LogWarning("textures", "'" + list.front().second.filename().string() + "' has no image '" +
                                 name + ".png' to stand in for");
  LogInfo("textures", std::to_string(bases.size()) + " images from '" + images_dir +
                          "' at density " + std::to_string(density));
  return bases.size();
}

std::size_t LoadGameTextures(TextureStore& store, const std::string& assets_dir,
                             const std::vector<LaterImage>& later) {
  return LoadTextureFolder(store, assets_dir + "/images", later);
}

}  // namespace rw
