#include "platform/texture_loader.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "platform/assets.h"
#include "platform/density.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/image_pack.h"
#include "platform/paths.h"
#include "platform/png.h"

namespace rw {
namespace {

// Whatever is wrong with an image, it draws as flat colour at the size its
// header gave (none when it has no header) and the game goes on: one
// warning names the file and the fault.
Image Unusable(const std::string& path, const std::string& why, int width, int height) {
  LogWarning("textures",
             "'" + path + "' is not a usable PNG image (" + why + "); it draws as flat colour");
  return Image{width, height, {}};
}

Image Decoded(const std::string& path, const std::string& png, int width, int height) {
  Image image;
  std::string why;
  if (DecodeImage(png, image, &why)) return image;
  return Unusable(path, why, width, height);
}

}  // namespace

std::size_t LoadTextureFolder(TextureStore& store, const std::string& images_dir,
                              const std::vector<LaterImage>& later) {
  // Names this call adds are unique (one folder, one extension); only those
  // already in the store can be loaded twice.
  const std::size_t names_before = store.names().size();
  if (!IsFolder(images_dir)) {
    LogWarning("textures", "no images folder '" + images_dir + "'; sprites draw flat colour");
    return 0;
  }
  std::string why;
  const std::optional<std::vector<std::string>> names = FolderNames(images_dir, &why);
  if (!names) throw AssetError(images_dir, "cannot list the folder: " + why);
  std::vector<std::string> files;
  for (const std::string& name : *names) {
    // "x.png", not ".png" (a name of its own, without an extension).
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
      std::string file = JoinPath(images_dir, name);
      if (IsFile(file)) files.push_back(std::move(file));
    }
  }
  std::map<std::string, std::pair<int, int>> later_sizes;
  for (const LaterImage& image : later) {
    const std::string file = JoinPath(images_dir, image.file);
    // One that is there already is read now, as the others.
    if (std::find(files.begin(), files.end(), file) != files.end()) continue;
    if (later_sizes.emplace(file, std::pair{image.width, image.height}).second)
      files.push_back(file);
  }
  // Name order, so texture ids do not depend on the file system's order
  // (all in one folder: the paths compare as their names do).
  std::sort(files.begin(), files.end());
  // "<name>@<N>x.png" is <name> painted at N texels a unit: on a screen of
  // density D > 1 the variant of the smallest N >= D (else the largest)
  // stands in for <name>, under that name and at its size on the stage.
  std::map<std::string, std::vector<std::pair<int, std::string>>> variants;
  struct Base {
    const std::string* file;
    std::string name;
  };
  std::vector<Base> bases;
  bases.reserve(files.size());
  for (const std::string& file : files) {
    std::string stem = PathStem(file);
    const std::size_t at = stem.rfind('@');
    const int n = at != std::string::npos && stem.size() == at + 3 && stem[at + 2] == 'x'
                      ? stem[at + 1] - '0'
                      : 0;
    if (n >= 2 && n <= 3)
      variants[stem.substr(0, at)].emplace_back(n, file);
    else
      bases.push_back({&file, std::move(stem)});
  }
  const int density = TextureDensity();
  for (Base& base : bases) {
    std::string& name = base.name;
    const std::string* file_of = base.file;
    int texels_per_unit = 1;
    auto v = variants.find(name);
    if (density > 1 && v != variants.end()) {
      auto& list = v->second;
      std::sort(list.begin(), list.end());
      auto fit = std::find_if(list.begin(), list.end(),
                              [density](const auto& e) { return e.first >= density; });
      if (fit == list.end()) --fit;
      file_of = &fit->second;
      texels_per_unit = fit->first;
    }
    const std::string& file = *file_of;
    const std::vector<std::string>& known = store.names();
    const auto known_end = known.begin() + static_cast<std::ptrdiff_t>(names_before);
    if (std::find(known.begin() + std::min<std::ptrdiff_t>(1, known_end - known.begin()), known_end,
                  name) != known_end)
      LogWarning("textures", "texture '" + name + "' is loaded twice");
    if (auto l = later_sizes.find(file); l != later_sizes.end()) {
      // Read whole when first drawn, once it is there.
      const auto [width, height] = l->second;
      store.AddLater(
          width, height,
          [path = file, width = width, height = height]() -> std::optional<Image> {
            const CappedRead read = ReadFileCapped(path, kMaxPngFileBytes);
            if (read.problem != CappedRead::Problem::None)
              return Unusable(path, "it " + read.Why(kMaxPngFileBytes), width, height);
            return Decoded(path, read.text, width, height);
          },
          std::move(name), file, texels_per_unit);
      continue;
    }
    // The header read now, for the size; decoded when first drawn.
    CappedRead read = ReadFileCapped(file, kMaxPngFileBytes);
    const std::optional<std::pair<int, int>> size =
        read.problem == CappedRead::Problem::None ? PngSize(read.text) : std::nullopt;
    if (!size) {
      Unusable(file,
               read.problem != CappedRead::Problem::None ? "it " + read.Why(kMaxPngFileBytes)
                                                         : "no PNG header",
               0, 0);
      store.Add(Image{}, std::move(name));
      continue;
    }
    store.AddLazy(
        size->first, size->second,
        [path = file, png = std::move(read.text), size = *size] {
          if (std::optional<Image> packed = PackedImage(png)) return std::move(*packed);
          return Decoded(path, png, size.first, size.second);
        },
        std::move(name), file, texels_per_unit);
  }
  for (const auto& [name, list] : variants) {
    const std::string& file = list.front().second;
    if (!store.Find(name))
      LogWarning("textures", "'" + file.substr(file.rfind('/') + 1) + "' has no image '" + name +
                                 ".png' to stand in for");
  }
  LogInfo("textures", std::to_string(bases.size()) + " images from '" + images_dir +
                          "' at density " + std::to_string(density));
  return bases.size();
}

std::size_t LoadGameTextures(TextureStore& store, const std::string& assets_dir,
                             const std::vector<LaterImage>& later) {
  return LoadTextureFolder(store, assets_dir + "/images", later);
}

}  // namespace rw
