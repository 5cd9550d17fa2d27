#pragma once
// The asset manifest: the build's record of the asset files it checked.
// The build runs `ropewick --write-asset-manifest FILE`, which checks every
// asset file at start-up as if there were no manifest and, when all pass,
// writes FILE: the 64-bit hash of each file's bytes, of the texture names
// the checks looked up, and the build that checked them. The game reads
// "<assets folder>.manifest" at start; a file whose bytes hash as the
// manifest says was checked by this very build, and start-up may leave its
// parsing and checks until it is first used. Anything else (no manifest, a
// broken one, one of another build or other textures, a file it does not
// list or lists with another hash) is checked at start as without one: the
// manifest only ever spares work, it never excuses a file. A manifest that
// lies about a broken file moves that file's message and exit code 2 from
// start-up to the file's first use.
//
//   ropewick asset manifest 1
//   build ropewick 1.0.0 (commit 520b693a3330)
//   textures 3c1d0e5f6a7b8c9d
//   9f86d081884c7d65 pages/main_page.json
//   ...

#include <cstdint>
#include <string>
#include <string_view>

namespace rw {

class TextureStore;

// A cheap 64-bit hash of bytes (eight at a time; not for adversaries: it
// only recognises files the build has seen).
std::uint64_t AssetHash(std::string_view bytes);
// A hash as the manifest writes it (16 lower-case hex digits), read back;
// false for any other text.
bool ParseAssetHash(std::string_view text, std::uint64_t& out);
// A file beside the assets folder, as the build writes them: for the folder
// DIR and ".manifest", "DIR.manifest".
std::string BesideAssetsFolder(std::string_view extension);

// The build that checks and vouches (the executable's version line); set
// once at start, before the manifest is opened. Without one no manifest is
// read.
void SetAssetManifestBuild(std::string build);
const std::string& AssetManifestBuild();

// Reads the manifest of the assets folder for the textures the store holds
// now. A broken manifest is a warning and vouches for nothing.
void OpenAssetManifest(const TextureStore& textures);
// Instead of reading one: every file read from now on is noted, to be
// written by WriteAssetManifest once they have all been checked.
void RecordAssetManifest(const TextureStore& textures);
// Writes what RecordAssetManifest noted; false (with why) on failure.
bool WriteAssetManifest(const std::string& path, std::string* why);
// No manifest: every file is checked at start (tests, tools).
void CloseAssetManifest();

// Whether the manifest vouches for these bytes as the file at
// relative_path (relative to the assets folder), and notes the file when
// recording.
bool AssetVouched(std::string_view relative_path, std::string_view bytes);

// The manifest's text for a list of files (tests write lying ones with it).
std::string AssetManifestHeader(const std::string& build, const TextureStore& textures);
std::string AssetManifestLine(std::string_view relative_path, std::string_view bytes);

}  // namespace rw
