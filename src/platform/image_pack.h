#pragma once
// The image pack: the shipped images' pixels as the build decoded them.
// The run that writes the asset manifest (`--write-asset-manifest
// DIR.manifest`) also decodes every PNG of the images folder and writes
// DIR.images: a text index (the build's line, then "<hash> <width>
// <height> <opaque>" for each image, the hash of its PNG's bytes as the
// manifest takes it) and the pixels after it, one image after another.
// The game maps "<assets folder>.images" at start; an image whose PNG bytes
// hash as an entry says takes that entry's pixels instead of being
// decoded. No pack, one of another build or a broken one (a warning) spares
// nothing: the image is decoded as without it.
//
//   ropewick image pack 1
//   build ropewick 1.0.0 (commit 520b693a3330)
//   73
//   9f86d081884c7d65 800 480 1
//   ...

#include <optional>
#include <string>
#include <string_view>

#include "engine/texture.h"

namespace rw {

// Decodes every PNG in images_dir and writes their pack for `build`
// (images that do not decode are left out: they are decoded, and refused,
// when used); false with why when it cannot be written.
bool WriteImagePack(const std::string& path, const std::string& images_dir,
                    const std::string& build, std::string* why);
// The pack beside the manifest file: "X.manifest" -> "X.images".
std::string ImagePackPath(const std::string& manifest_path);

// Maps the pack beside the assets folder for the build SetAssetManifestBuild
// named (none without a build); CloseImagePack forgets it.
void OpenImagePack();
void CloseImagePack();

// The pixels decoded from exactly these PNG bytes, when the pack has them.
std::optional<Image> PackedImage(const std::string& png);

}  // namespace rw
