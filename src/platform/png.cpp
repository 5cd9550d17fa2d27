/*
 * Converts between RGBA images and PNG bytes, and moves those bytes to and from files. WritePng
 * saves what EncodePng returns; ReadPng passes the bytes from ReadPngBytes to DecodePng, which
 * relies on DecodeImage. The functions that work on bytes signal failure by an empty result alone,
 * while those given a path also log it. The stb implementation macros may be defined in only one
 * source file of the program.
 */
#include "platform/png.h"

#include <cstdint>
#include <fstream>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/log.h"
#include "platform/files.h"
#include "platform/image_codec.h"

namespace rw {
namespace {

// Larger than any image the game or a web server's icon should be.
constexpr std::size_t kMaxPngFileBytes = std::size_t{64} << 20;

// The encoder's output callback; context is the string being filled. It appends, so output that
// arrives in several pieces is joined in order.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

std::string EncodePng(const Image& image) {
  // The encoder reads width x height x 4 bytes, so a shorter buffer is turned away first: a 2 x 2
  // image needs 16. The caller sees an empty string.
  std::string out;
  if (image.Empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
    return out;
  stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                         image.width * 4);
  return out;
}

bool WritePng(const std::string& path, const Image& image) {
  const std::string bytes = EncodePng(image);
  if (bytes.empty()) {
    LogError("png", "no image to write to '" + path + "'");
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, and flushing pushes out buffered
  // bytes, so this one test covers all three steps.
  if (!out.flush()) {
    LogError("png", "cannot write '" + path + "'");
    return false;
  }
  return true;
}

std::optional<Image> DecodePng(const std::string& bytes) {
  Image image;
  if (!DecodeImage(bytes, image)) return std::nullopt;
  return image;
}

std::optional<std::string> ReadPngBytes(const std::string& path) {
  // Read in blocks: a stream copy goes a byte at a time, which the
  // browser build's in-memory files make slow.
  CappedRead read = ReadFileCapped(path, kMaxPngFileBytes);
  if (read.problem != CappedRead::Problem::None) {
    LogError("png", "cannot read '" + path + "' (it " + read.Why(kMaxPngFileBytes) + ")");
    return std::nullopt;
  }
  return std::move(read.text);
}

std::optional<Image> ReadPng(const std::string& path) {
  std::optional<std::string> bytes = ReadPngBytes(path);
  if (!bytes) return std::nullopt;
  auto image = DecodePng(*bytes);
  if (!image) LogError("png", "'" + path + "' is not a PNG image");
  return image;
}

std::optional<std::pair<int, int>> PngSize(const std::string& bytes) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) return std::nullopt;
  // Reads four bytes, highest first: 00 00 01 00 gives 256. Going through unsigned char keeps
  // bytes above 127 from being sign-extended.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  // Chunks: length, type, data, checksum; the first is the header, the last the end.
  std::size_t at = 8;
  bool first = true;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = u32(at);
    // The loop condition guarantees at + 12 fits, so this subtraction cannot wrap, whereas adding
    // length to at might. With 100 bytes and at = 8, the data may be 80 bytes at most.
    if (length > bytes.size() - at - 12) return std::nullopt;
    const std::string type = bytes.substr(at + 4, 4);
    if (first && (type != "IHDR" || length < 8)) return std::nullopt;
    first = false;
    // The size is asked for only once the end chunk is reached, so bytes cut off earlier give
    // nothing even when their header is intact.
    if (type == "IEND") {
      int w = 0, h = 0, channels = 0;
      if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &w, &h, &channels) ||
          w <= 0 || h <= 0)
        return std::nullopt;
      return std::pair{w, h};
    }
    // Twelve is the length, type and checksum fields, four bytes apiece.
    at += 12 + length;
  }
  return std::nullopt;
}

}  // namespace rw
