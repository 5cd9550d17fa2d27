/*
 * Turns images into PNG bytes and back, in memory or by way of a file. WritePng encodes the whole
 * picture before it touches the file, and ReadPng reads the whole file, up to a size limit, before
 * it decodes. EncodePng signals failure with an empty string and DecodePng with an empty optional;
 * the two file functions turn these into log messages.
 */
#include "platform/png.h"

#include <cstdint>
#include <utility>

// stb_image_write encodes; decoding is our own (platform/image_codec.h).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/log.h"
#include "platform/files.h"
#include "platform/image_codec.h"

namespace rw {
namespace {

void AppendBytes(void* context, void* data, int size) {
  // Appends, so the output is complete however many pieces the encoder delivers it in.
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

std::string EncodePng(const Image& image) {
  std::string out;
  // The encoder reads four bytes for each pixel, so a 2 x 2 image needs at least 16; a shorter
  // buffer would be read past its end.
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
  if (!WriteWholeFile(path, bytes)) {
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

std::optional<Image> ReadPng(const std::string& path) {
  // Read in blocks: a stream copy goes a byte at a time, which the
  // browser build's in-memory files make slow.
  const CappedRead read = ReadFileCapped(path, kMaxPngFileBytes);
  if (read.problem != CappedRead::Problem::None) {
    LogError("png", "cannot read '" + path + "' (it " + read.Why(kMaxPngFileBytes) + ")");
    return std::nullopt;
  }
  auto image = DecodePng(read.text);
  if (!image) LogError("png", "'" + path + "' is not a PNG image");
  return image;
}

}  // namespace rw
