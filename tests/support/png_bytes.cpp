#include "support/png_bytes.h"

#include <cstdlib>

// The deflate encoder of the PNG writer the game links (stb_image_write).
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace rw::test {
namespace {

std::string Chunk(const std::string& type, const std::string& body) {
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::uint32_t crc = 0xffffffffu;
  for (const char c : type + body) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return be32(static_cast<std::uint32_t>(body.size())) + type + body + be32(~crc);
}

}  // namespace

std::string PngWithData(std::uint32_t w, std::uint32_t h, const std::string& raw) {
  std::string ihdr;
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>(v >> shift));
  ihdr += std::string{8, 6, 0, 0, 0};
  int size = 0;
  unsigned char* z =
      stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(raw.data())),
                         static_cast<int>(raw.size()), &size, 8);
  const std::string idat(reinterpret_cast<const char*>(z), static_cast<std::size_t>(size));
  std::free(z);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) +
         Chunk("IEND", "");
}

}  // namespace rw::test
