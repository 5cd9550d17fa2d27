/*
 * Builds PNG files and zlib streams byte by byte, so that tests control details an ordinary
 * encoder decides for itself. Samples become rows in Scanlines, rows become a zlib stream through
 * Deflated or StoredZlib, and PngFile or PngWithZlib cuts that stream into IDAT chunks between
 * header and end. DeflateBits writes a compressed stream by hand, one bit at a time. StbDecoded
 * reads a finished file back with a separate decoder.
 */
#include "support/png_bytes.h"

#include <algorithm>
#include <cstdlib>

// The deflate encoder of the PNG writer the game links (stb_image_write),
// and stb_image's decoder, a second opinion on the game's own.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace rw::test {
namespace {

// The zlib stream's checksum of its content, big-endian as it ends the stream.
std::string Adler(const std::string& content) {
  // Since a starts at 1, empty content gives 00 00 00 01; the single byte 97 makes both sums 98,
  // giving 00 62 00 62.
  std::uint32_t a = 1, b = 0;
  for (const char c : content) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t v = b << 16 | a;
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

}  // namespace

// The checksum covers type and body but not the length in front of them.
std::string PngChunk(const std::string& type, const std::string& body) {
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::uint32_t crc = 0xffffffffu;
  for (const char c : type + body) {
    crc ^= static_cast<std::uint8_t>(c);
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is applied only when the bit shifted out is 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return be32(static_cast<std::uint32_t>(body.size())) + type + body + be32(~crc);
}

std::string Deflated(const std::string& raw) {
  int size = 0;
  unsigned char* z =
      stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(raw.data())),
                         static_cast<int>(raw.size()), &size, 8);
  std::string out(reinterpret_cast<const char*>(z), static_cast<std::size_t>(size));
  // The encoder hands over a heap buffer; it is copied into the string first, then released here.
  std::free(z);
  return out;
}

// Wraps raw in uncompressed blocks. With 5 bytes and block 2 the lengths are 2, 2 and 1, and only
// the last block starts with 1. block must be from 1 to 65535: the length field has 16 bits, and 0
// would never advance.
std::string StoredZlib(const std::string& raw, std::size_t block) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // Runs at least once, so empty input still gets its one final block of length 0.
  do {
    const std::size_t n = std::min(block, raw.size() - at);
    out.push_back(at + n == raw.size() ? 1 : 0);
    for (const std::size_t v : {n, n ^ 0xffff}) {
      out.push_back(static_cast<char>(v & 0xff));
      out.push_back(static_cast<char>((v >> 8) & 0xff));
    }
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  return out + Adler(raw);
}

// samples holds width x height x channels values, row by row, each small enough for h.depth bits,
// since nothing masks them. Too few values make at() throw. Interlaced images are walked in seven
// passes, each taking every dx-th pixel of every dy-th row.
std::string Scanlines(const PngHeader& h, const std::vector<std::uint32_t>& samples) {
  const int channels = h.colour == 2 ? 3 : h.colour == 4 ? 2 : h.colour == 6 ? 4 : 1;
  static constexpr std::uint32_t kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDx[7] = {8, 8, 4, 4, 2, 2, 1};
  static constexpr std::uint32_t kY0[7] = {0, 0, 4, 0, 2, 0, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
  std::string raw;
  for (int pass = 0; pass < (h.interlace ? 7 : 1); ++pass) {
    const std::uint32_t x0 = h.interlace ? kX0[pass] : 0, dx = h.interlace ? kDx[pass] : 1;
    const std::uint32_t y0 = h.interlace ? kY0[pass] : 0, dy = h.interlace ? kDy[pass] : 1;
    if (x0 >= h.width) continue;  // a pass without pixels has no rows
    for (std::uint32_t y = y0; y < h.height; y += dy) {
      // Each row begins with filter type 0, so its bytes are the samples unchanged.
      raw.push_back('\0');
      std::uint32_t bits = 0, held = 0;
      for (std::uint32_t x = x0; x < h.width; x += dx)
        for (int c = 0; c < channels; ++c) {
          const std::uint32_t v = samples.at((std::size_t{y} * h.width + x) * channels + c);
          if (h.depth == 16) {
            raw.push_back(static_cast<char>(v >> 8));
            raw.push_back(static_cast<char>(v));
            continue;
          }
          held = held << h.depth | v;
          bits += static_cast<std::uint32_t>(h.depth);
          if (bits == 8) {
            raw.push_back(static_cast<char>(held));
            bits = held = 0;
          }
        }
      // A row ends on a whole byte, padded with low zero bits: at depth 2 the samples 1, 2, 3
      // leave six bits, 011011, written as 0x6c.
      if (bits) raw.push_back(static_cast<char>(held << (8 - bits)));
    }
  }
  return raw;
}

// before and after are inserted as they stand, so they must be complete chunks. chunk must not be
// 0, or the loop never ends; an empty zlib gives a file without IDAT.
std::string PngFile(const PngHeader& h, const std::string& zlib, std::size_t chunk,
                    const std::string& before, const std::string& after) {
  std::string ihdr;
  for (std::uint32_t v : {h.width, h.height})
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>(v >> shift));
  ihdr += std::string{static_cast<char>(h.depth), static_cast<char>(h.colour), 0, 0,
                      static_cast<char>(h.interlace)};
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + before;
  for (std::size_t at = 0; at < zlib.size(); at += chunk)
    png += PngChunk("IDAT", zlib.substr(at, chunk));
  return png + after + PngChunk("IEND", "");
}

// The header takes w and h as given and does not compare them with the stream, so the two can be
// made to disagree. Depth is always 8, without interlacing.
std::string PngWithZlib(std::uint32_t w, std::uint32_t h, int colour, const std::string& zlib,
                        std::size_t chunk, const std::string& extra) {
  std::string ihdr;
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>(v >> shift));
  ihdr += std::string{8, static_cast<char>(colour), 0, 0, 0};
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + extra;
  for (std::size_t at = 0; at < zlib.size(); at += chunk)
    png += PngChunk("IDAT", zlib.substr(at, chunk));
  return png + PngChunk("IEND", "");
}

// raw must already contain the filter byte in front of each row of 4 * w bytes; none is added
// here.
std::string PngWithData(std::uint32_t w, std::uint32_t h, const std::string& raw) {
  return PngWithZlib(w, h, 6, Deflated(raw));
}

// Lowest bit first, as deflate stores plain numbers: Put(6, 3) writes 0, 1, 1.
DeflateBits& DeflateBits::Put(std::uint32_t value, int bits) {
  for (int i = 0; i < bits; ++i) Bit((value >> i) & 1);
  return *this;
}

// Highest bit first, as deflate stores Huffman codes: Code(6, 3) writes 1, 1, 0.
DeflateBits& DeflateBits::Code(std::uint32_t code, int bits) {
  for (int i = bits - 1; i >= 0; --i) Bit((code >> i) & 1);
  return *this;
}

// content serves only for the checksum, so it must be what the bits decode to if the stream is to
// be valid.
std::string DeflateBits::Zlib(const std::string& content) const {
  return std::string("\x78\x01", 2) + bytes_ + Adler(content);
}

// Bytes fill from their low bit, and a new zero byte starts at every eighth bit, which leaves an
// unfinished last byte padded with zeros.
void DeflateBits::Bit(std::uint32_t b) {
  if (count_ % 8 == 0) bytes_.push_back(0);
  bytes_.back() = static_cast<char>(bytes_.back() | (b << (count_ % 8)));
  ++count_;
}

// A very small stream for many zeros: 13 bits stand for 258 bytes. The first zero is a literal
// because a copy at distance 1 needs a byte before it. Size 600 gives one literal, two copies
// (516) and 83 more literals.
std::string ZerosZlib(std::size_t size) {
  constexpr std::uint32_t kZero = 0x30;       // the literal 0: 8 bits
  constexpr std::uint32_t kLength258 = 0xc5;  // length code 285: 8 bits, no extra
  DeflateBits bits;
  bits.Put(1, 1).Put(1, 2);  // the last block, fixed codes
  std::size_t left = size;
  if (left > 0) {
    bits.Code(kZero, 8);
    --left;
  }
  for (; left >= 258; left -= 258) bits.Code(kLength258, 8).Code(0, 5);  // distance code 0: 1
  for (; left > 0; --left) bits.Code(kZero, 8);
  bits.Code(0, 7);  // the end of the block
  return bits.Zlib(std::string(size, '\0'));
}

Image StbDecoded(const std::string& png) {
  Image image;
  int channels = 0;
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                static_cast<int>(png.size()), &image.width,
                                                &image.height, &channels, 4);
  // A failed decode may already have filled in width and height, so a fresh empty image is
  // returned instead.
  if (!pixels) return Image{};
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace rw::test
