#include "platform/image_pack.h"

// The browser's packages are made by its own build, which writes no pack:
// its module carries none of this (a couple of KB of a phone's download).
#if defined(__EMSCRIPTEN__)

namespace rw {

std::string ImagePackPath(const std::string& manifest_path) {
  return manifest_path + ".images";
}

bool WriteImagePack(const std::string&, const std::string&, const std::string&, std::string* why) {
  if (why) *why = "the browser build writes no image pack";
  return false;
}

void OpenImagePack() {}
void CloseImagePack() {}

std::optional<Image> PackedImage(const std::string&) {
  return std::nullopt;
}

}  // namespace rw

#else

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "engine/format_number.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "platform/asset_manifest.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/paths.h"
#include "platform/png.h"

namespace rw {
namespace {

constexpr std::string_view kFirstLine = "ropewick image pack 1";
// The game ships a few dozen images; a pack of more, or of larger ones, is
// none of its builds'.
constexpr std::size_t kMaxEntries = 4096;
constexpr int kMaxSide = 16384;

struct Entry {
  int width = 0, height = 0;
  bool opaque = false;
  std::size_t offset = 0;  // of its pixels, from the start of the file
};

struct PackState {
  const unsigned char* map = nullptr;
  std::size_t size = 0;
  std::map<std::uint64_t, Entry> entries;  // by the hash of the PNG's bytes
  ~PackState() { Unmap(); }
  void Unmap() {
    if (map) munmap(const_cast<unsigned char*>(map), size);
    map = nullptr;
    size = 0;
    entries.clear();
  }
};

PackState& State() {
  static PackState state;
  return state;
}

std::string PackHeader(const std::string& build, std::size_t count) {
  return std::string(kFirstLine) + "\nbuild " + build + "\n" + std::to_string(count) + "\n";
}

bool ParseInt(std::string_view text, long long max, long long& out) {
  return ParseWholeNumber(text, out) && out >= 0 && out <= max;
}

// The next line of text (without its end), or false when none ends.
bool NextLine(std::string_view& text, std::string_view& line) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

// The entries of a mapped pack, or why it is none of this build's.
bool ParsePack(std::string_view bytes, const std::string& build,
               std::map<std::uint64_t, Entry>& entries, std::string& why) {
  std::string_view text = bytes;
  std::string_view line;
  if (!NextLine(text, line) || line != kFirstLine) {
    why = "not an image pack";
    return false;
  }
  if (!NextLine(text, line) || line != "build " + build) {
    why = "made by another build";
    return false;
  }
  long long count = 0;
  if (!NextLine(text, line) || !ParseInt(line, kMaxEntries, count)) {
    why = "no count of images";
    return false;
  }
  std::vector<std::pair<std::uint64_t, Entry> > list;
  std::size_t pixels_bytes = 0;
  for (long long i = 0; i < count; ++i) {
    std::uint64_t hash = 0;
    long long w = 0, h = 0, opaque = 0;
    const bool ok = NextLine(text, line) && line.size() > 17 && line[16] == ' ' &&
                    ParseAssetHash(line.substr(0, 16), hash);
    std::string_view rest = ok ? line.substr(17) : std::string_view{};
    const std::size_t a = rest.find(' ');
    const std::size_t b = a == std::string_view::npos ? a : rest.find(' ', a + 1);
    if (!ok || b == std::string_view::npos || !ParseInt(rest.substr(0, a), kMaxSide, w) ||
        !ParseInt(rest.substr(a + 1, b - a - 1), kMaxSide, h) ||
        !ParseInt(rest.substr(b + 1), 1, opaque) || w == 0 || h == 0) {
      why = "line " + std::to_string(i + 4) + " is not \"<hash> <width> <height> <opaque>\"";
      return false;
    }
    Entry e{static_cast<int>(w), static_cast<int>(h), opaque == 1, pixels_bytes};
    pixels_bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    list.emplace_back(hash, e);
  }
  const std::size_t start = bytes.size() - text.size();
  if (text.size() != pixels_bytes) {
    why = "its pixels are " + std::to_string(text.size()) + " bytes, its index says " +
          std::to_string(pixels_bytes);
    return false;
  }
  for (auto& [hash, e] : list) {
    e.offset += start;
    // Two PNGs of the same bytes are one image.
    entries.emplace(hash, e);
  }
  return true;
}

}  // namespace

std::string ImagePackPath(const std::string& manifest_path) {
  constexpr std::string_view kSuffix = ".manifest";
  const std::string_view p = manifest_path;
  if (p.size() > kSuffix.size() && p.substr(p.size() - kSuffix.size()) == kSuffix)
    return std::string(p.substr(0, p.size() - kSuffix.size())) + ".images";
  return manifest_path + ".images";
}

bool WriteImagePack(const std::string& path, const std::string& images_dir,
                    const std::string& build, std::string* why) {
  std::string problem;
  std::optional<std::vector<std::string> > names = FolderNames(images_dir, &problem);
  if (!names) names.emplace();  // no images: an empty pack
  std::sort(names->begin(), names->end());
  std::string index;
  std::string pixels;
  std::size_t count = 0;
  for (const std::string& name : *names) {
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
    const CappedRead read = ReadFileCapped(JoinPath(images_dir, name), kMaxPngFileBytes);
    Image image;
    if (read.problem != CappedRead::Problem::None || !DecodeImage(read.text, image, nullptr))
      continue;
    if (image.width > kMaxSide || image.height > kMaxSide || count == kMaxEntries) continue;
    index += FormatHex(AssetHash(read.text), 16) + " " + std::to_string(image.width) + " " +
             std::to_string(image.height) + (image.opaque ? " 1\n" : " 0\n");
    pixels.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    ++count;
  }
  // Written beside it and renamed over it: a game of this build tree that
  // has the old pack mapped keeps reading the old file, never a cut one.
  const std::string part = path + ".part";
  if (WriteWholeFile(part, PackHeader(build, count) + index + pixels) &&
      std::rename(part.c_str(), path.c_str()) == 0)
    return true;
  std::remove(part.c_str());
  if (why) *why = "cannot write '" + path + "'";
  return false;
}

void OpenImagePack() {
  PackState& s = State();
  s.Unmap();
  const std::string& build = AssetManifestBuild();
  if (build.empty()) return;
  const std::string path = BesideAssetsFolder(".images");
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;  // none: every image is decoded
  struct stat st {};
  void* map = MAP_FAILED;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  std::string why = "it cannot be read";
  if (map != MAP_FAILED) {
    s.map = static_cast<const unsigned char*>(map);
    s.size = static_cast<std::size_t>(st.st_size);
    if (ParsePack({reinterpret_cast<const char*>(s.map), s.size}, build, s.entries, why)) return;
    s.Unmap();
  }
  LogWarning("textures",
             "'" + path + "' is no image pack of this build (" + why + "); every image is decoded");
}

void CloseImagePack() {
  State().Unmap();
}

std::optional<Image> PackedImage(const std::string& png) {
  const PackState& s = State();
  if (s.entries.empty()) return std::nullopt;
  const auto it = s.entries.find(AssetHash(png));
  if (it == s.entries.end()) return std::nullopt;
  const Entry& e = it->second;
  // The header must agree too: a PNG that only shares the hash is decoded.
  const std::optional<std::pair<int, int> > size = PngSize(png);
  if (!size || size->first != e.width || size->second != e.height) return std::nullopt;
  const unsigned char* p = s.map + e.offset;
  Image image{e.width, e.height,
              std::vector<std::uint8_t>(p, p + std::size_t{4} * e.width * e.height)};
  image.opaque = e.opaque;
  return image;
}

}  // namespace rw

#endif
