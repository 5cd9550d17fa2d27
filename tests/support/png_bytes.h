#pragma once
// Hand-made PNG files, for pictures the game's own writer never makes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace rw::test {

// An 8-bit RGBA PNG of this size whose image data is `raw` (rows with
// their filter bytes, or anything else) deflated, however much it is.
std::string PngWithData(std::uint32_t width, std::uint32_t height, const std::string& raw);
// An 8-bit PNG of colour type `colour` (2 RGB, 6 RGBA) whose image data is
// the zlib stream `zlib` as given, split into IDAT chunks of at most
// `chunk` bytes; `extra` (whole chunks) goes between the header and the data.
std::string PngWithZlib(std::uint32_t width, std::uint32_t height, int colour,
                        const std::string& zlib, std::size_t chunk = 1 << 20,
                        const std::string& extra = "");
// A PNG header of any kind: colour type 0 grey, 2 RGB, 3 palette, 4 grey
// and alpha, 6 RGBA; bits a sample; Adam7 interlacing when interlace is 1.
struct PngHeader {
  std::uint32_t width = 1, height = 1;
  int depth = 8, colour = 6, interlace = 0;
};
// The image data of such a picture before compression: its samples
// (channels of each pixel in row order, each below 2^depth) packed into
// rows of filter type 0, pass by pass when interlaced.
std::string Scanlines(const PngHeader& header, const std::vector<std::uint32_t>& samples);
// A whole PNG file of that header whose image data is the zlib stream
// `zlib`, in IDAT chunks of at most `chunk` bytes; `before` (whole chunks)
// goes between the header and the data, `after` between the data and the end.
std::string PngFile(const PngHeader& header, const std::string& zlib, std::size_t chunk = 1 << 20,
                    const std::string& before = "", const std::string& after = "");
// One PNG chunk: length, type, body, checksum.
std::string PngChunk(const std::string& type, const std::string& body);
// raw deflated by the PNG writer's encoder (stb_image_write: fixed Huffman codes).
std::string Deflated(const std::string& raw);
// raw as a zlib stream of stored (uncompressed) blocks of at most block bytes.
std::string StoredZlib(const std::string& raw, std::size_t block);
// Bits written the way deflate reads them, for streams no encoder makes;
// Zlib() wraps them in a zlib header and the checksum of `content` (what
// they inflate to).
class DeflateBits {
 public:
  DeflateBits& Put(std::uint32_t value, int bits);
  // A Huffman code goes most significant bit first.
  DeflateBits& Code(std::uint32_t code, int bits);
  std::string Zlib(const std::string& content = "") const;

 private:
  void Bit(std::uint32_t b);
  std::string bytes_;
  int count_ = 0;
};
// `size` zero bytes as a zlib stream of one block of fixed codes: a
// literal zero, then matches of 258 bytes at distance 1 (13 bits each, so
// 64 MiB take half a megabyte), as an encoder would make them, at once.
std::string ZerosZlib(std::size_t size);
// The picture as stb_image decodes it (RGBA), empty when it refuses it.
Image StbDecoded(const std::string& png);

}  // namespace rw::test
