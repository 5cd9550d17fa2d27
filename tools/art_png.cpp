/*
 * Encodes an image twice, with the game's encoder and with a private copy of stb_image_write that
 * leaves rows unfiltered and compresses through zlib, then writes the smaller result. The macros
 * that set up this copy, ZlibCompress among them, must come before its include to take effect.
 */
#include "art_png.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "engine/log.h"
#include "platform/png.h"

namespace {

// stb_image_write's own deflate finds far fewer matches than zlib's
// best level; this copy of the writer (static, apart from the game's)
// hands the rows to zlib.
unsigned char* ZlibCompress(unsigned char* data, int size, int* out_size, int /*quality*/) {
  // The worst-case size, so compress2 has room for any data. It then overwrites bound with the
  // length really used.
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *out_size = static_cast<int>(bound);
  // Ownership passes to stb_image_write, which by default releases the buffer with free, so it has
  // to come from malloc.
  return out;
}

}  // namespace

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS ZlibCompress
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace art {
namespace {

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

std::string EncodeUnfiltered(const rw::Image& image) {
  std::string out;
  // Forces filter type 0, None, for each row instead of the library's own choice per row.
  stbi_write_force_png_filter = 0;
  stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                         image.width * 4);
  return out;
}

}  // namespace

bool WriteArtPng(const std::string& path, const rw::Image& image) {
  std::string bytes = rw::EncodePng(image);
  if (!bytes.empty()) {
    std::string unfiltered = EncodeUnfiltered(image);
    if (!unfiltered.empty() && unfiltered.size() <= bytes.size()) bytes = std::move(unfiltered);
  }
  if (bytes.empty()) {
    rw::LogError("art", "no image to write to '" + path + "'");
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // This also catches a file that could not be opened: the stream is already in a failed state and
  // stays so through write and flush.
  if (!out.flush()) {
    rw::LogError("art", "cannot write '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace art
