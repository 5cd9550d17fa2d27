/*
 * Decides whether an asset file's bytes are the ones the build already checked, from one
 * process-wide state with three modes. When reading, AssetVouched compares a file's hash with the
 * one OpenAssetManifest took from the manifest; when recording, it notes the hash for
 * WriteAssetManifest and still answers false, so callers keep checking; with neither, it answers
 * false. The header ties a manifest to a build and a set of texture names, so
 * SetAssetManifestBuild and the loading of the textures come before opening or recording.
 */
#include "platform/asset_manifest.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "engine/format_number.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "platform/assets.h"
#include "platform/files.h"

namespace rw {
namespace {

constexpr std::string_view kFirstLine = "ropewick asset manifest 1";
// A manifest lists a few dozen files; a much larger one is no manifest.
constexpr std::size_t kMaxManifestBytes = 1u << 20;

struct ManifestState {
  enum class Mode { None, Reading, Recording };
  Mode mode = Mode::None;
  std::string build;
  std::string header;                                       // when recording
  // std::less<> lets AssetVouched look up a string_view without making a string. The map's order
  // also sorts the written manifest by path.
  std::map<std::string, std::uint64_t, std::less<>> files;  // relative path -> hash
};

ManifestState& State() {
  static ManifestState state;
  return state;
}

// Each step can be undone (a shift and xor, or a multiplication by an odd number), so different
// states stay different.
std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

std::string Hex(std::uint64_t h) {
  return FormatHex(h, 16);
}

std::uint64_t TexturesHash(const TextureStore& textures) {
  std::string names;
  // The newline keeps the names "ab", "c" apart from "a", "bc". The order of names() counts too.
  for (const std::string& name : textures.names()) (names += name) += '\n';
  return AssetHash(names);
}

// The files of a manifest's text, or why it is none of this build's for
// these textures.
bool ParseManifest(std::string_view text, const std::string& header,
                   std::map<std::string, std::uint64_t, std::less<>>& files, std::string& why) {
  if (text.substr(0, header.size()) != header) {
    why = text.substr(0, kFirstLine.size() + 1) != std::string(kFirstLine) + "\n"
              ? "not an asset manifest"
              : "made by another build or for other images";
    return false;
  }
  text.remove_prefix(header.size());
  int line = static_cast<int>(std::count(header.begin(), header.end(), '\n'));
  while (!text.empty()) {
    ++line;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      why = "line " + std::to_string(line) + " does not end";
      return false;
    }
    const std::string_view entry = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::uint64_t hash = 0;
    // 18 is 16 digits, a space and at least one character of path; testing it first keeps
    // entry[16] within the text.
    if (entry.size() < 18 || entry[16] != ' ' || !ParseAssetHash(entry.substr(0, 16), hash) ||
        !IsSafeRelativePath(entry.substr(17))) {
      why = "line " + std::to_string(line) + " is not \"<hash> <file>\"";
      return false;
    }
    if (!files.emplace(std::string(entry.substr(17)), hash).second) {
      why = "line " + std::to_string(line) + " lists a file again";
      return false;
    }
  }
  return true;
}

}  // namespace

std::uint64_t AssetHash(std::string_view bytes) {
  // Each step is a bijection of the state for a given word and of the word
  // for a given state, so files that differ in one word never collide.
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  // The length goes in because the last word is padded with zeros: "a" and "a" followed by a zero
  // byte give the same w, but n is 1 and 2.
  std::uint64_t h = 0x243f6a8885a308d3ULL ^ n;
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
  }
  std::uint64_t w = 0;
  if (n > 0) std::memcpy(&w, p, n);
  return Mix(h ^ w);
}

// Upper-case digits are refused. After a bad digit, out holds only the digits before it, so use it
// only on true.
bool ParseAssetHash(std::string_view text, std::uint64_t& out) {
  if (text.size() != 16) return false;
  out = 0;
  for (const char c : text) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    out = out << 4 | static_cast<std::uint64_t>(d);
  }
  return true;
}

std::string BesideAssetsFolder(std::string_view extension) {
  // Trailing slashes are dropped so that "data/assets/" gives "data/assets.manifest" and not a
  // file inside the folder; a lone "/" stays.
  std::string dir = AssetsDir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir.append(extension);
}

void SetAssetManifestBuild(std::string build) {
  State().build = std::move(build);
}

const std::string& AssetManifestBuild() {
  return State().build;
}

std::string AssetManifestHeader(const std::string& build, const TextureStore& textures) {
  return std::string(kFirstLine) + "\nbuild " + build + "\ntextures " +
         Hex(TexturesHash(textures)) + "\n";
}

std::string AssetManifestLine(std::string_view relative_path, std::string_view bytes) {
  return Hex(AssetHash(bytes)) + " " + std::string(relative_path) + "\n";
}

void OpenAssetManifest(const TextureStore& textures) {
  ManifestState& s = State();
  s.mode = ManifestState::Mode::None;
  s.files.clear();
  // A program that does not say which build it is (a tool, a test that
  // runs the app in its own process) checks every file at start.
  if (s.build.empty()) return;
  const std::string path = BesideAssetsFolder(".manifest");
  const CappedRead read = ReadFileCapped(path, kMaxManifestBytes);
  if (read.problem == CappedRead::Problem::Unreadable) return;  // none: all checked at start
  std::string why;
  if (read.problem != CappedRead::Problem::None) {
    why = "it " + read.Why(kMaxManifestBytes);
  } else if (ParseManifest(read.text, AssetManifestHeader(s.build, textures), s.files, why)) {
    s.mode = ManifestState::Mode::Reading;
    return;
  }
  // A parse that failed at a later line has already added the earlier ones.
  s.files.clear();
  LogWarning("assets", "'" + path + "' is no manifest of this build (" + why +
                           "); every asset file is checked at start");
}

void RecordAssetManifest(const TextureStore& textures) {
  ManifestState& s = State();
  s.mode = ManifestState::Mode::Recording;
  s.files.clear();
  // Fixed now, so textures loaded later do not change it.
  s.header = AssetManifestHeader(s.build, textures);
}

bool WriteAssetManifest(const std::string& path, std::string* why) {
  ManifestState& s = State();
  if (s.mode != ManifestState::Mode::Recording) {
    if (why) *why = "nothing was recorded";
    return false;
  }
  std::string text = s.header;
  for (const auto& [file, hash] : s.files) text += Hex(hash) + " " + file + "\n";
  if (WriteWholeFile(path, text)) return true;
  if (why) *why = "cannot write '" + path + "'";
  return false;
}

// Keeps the build, so a manifest can be opened again afterwards.
void CloseAssetManifest() {
  State().mode = ManifestState::Mode::None;
  State().files.clear();
}

bool AssetVouched(std::string_view relative_path, std::string_view bytes) {
  ManifestState& s = State();
  if (s.mode == ManifestState::Mode::None) return false;
  if (s.mode == ManifestState::Mode::Recording) {
    // One unsafe path would make ParseManifest refuse the whole manifest, so it is left out. A
    // file read twice keeps its latest hash.
    if (IsSafeRelativePath(relative_path))
      s.files.insert_or_assign(std::string(relative_path), AssetHash(bytes));
    return false;
  }
  const auto it = s.files.find(relative_path);
  return it != s.files.end() && it->second == AssetHash(bytes);
}

}  // namespace rw
