#include "platform/image_codec.h"

// The PNG decoder, every kind of PNG the format allows. In this file:
//   Crc32           the chunks' checksum (tables; PCLMUL folding)
//   ReadHeader      the header chunk's fields, checked
//   PassOf ...      the rows of each Adam7 pass; InflatedBound, their bytes
//   ReadChunks      the chunks from the header to the end, checked
//   Unfilter ...    each row's filter undone (four bytes a step for RGBA)
//   SpreadRow       a row's pixels as RGBA (grey, palette, 1 to 16 bits)
//   KnownOpaque     whether every alpha is 255, 64 bytes a step with AVX2
//   DecodeImage     all of it, with a fast path for 8-bit RGB and RGBA
//   PngSize         the header alone, for the size before decoding
//   FitWithin       scaling a picture down

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RW_X86_TARGETS 1  // functions for AVX2 and PCLMUL, chosen at run time
#endif

#include "platform/inflate.h"

namespace rw {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool Fail(std::string* error, std::string why, Image& out) {
  out = Image{};
  if (error) *error = std::move(why);
  return false;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// The CRC register c after n more bytes (the CRC-32 without its two
// inversions), eight bytes a step with eight tables, made when first needed.
std::uint32_t CrcByTables(std::uint32_t c, const unsigned char* p, std::size_t n) {
  static const auto t = [] {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i;
      for (int k = 0; k < 8; ++k) r = (r >> 1) ^ (0xedb88320u & (0u - (r & 1u)));
      tables[0][i] = r;
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (std::size_t i = 0; i < 256; ++i)
        tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xff];
    return tables;
  }();
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t lo = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                  std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    c = t[7][lo & 0xff] ^ t[6][(lo >> 8) & 0xff] ^ t[5][(lo >> 16) & 0xff] ^ t[4][lo >> 24] ^
        t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n) c = t[0][(c ^ *p++) & 0xff] ^ (c >> 8);
  return c;
}

#if defined(RW_X86_TARGETS)
// Sixteen bytes a step with the processor's carry-less multiply (at least
// 32 bytes; the register goes into the first four): the 128 bits so far
// are folded onto the next 16 bytes, their low half times x^160 and their
// high half times x^96 modulo the CRC's polynomial (in its reflected bit
// order, as 33-bit constants), which leaves the register the same as the
// bytes it stands for would. The last 128 bits go through the tables.
// About a sixth of the tables' instructions.
__attribute__((target("pclmul"))) std::uint32_t CrcFolded(std::uint32_t c, const unsigned char*& p,
                                                          std::size_t& n) {
  const __m128i k = _mm_set_epi64x(0xccaa009e, 0x1751997d0);  // x^96 high, x^160 low
  auto load = [](const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  __m128i x = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  for (p += 16, n -= 16; n >= 16; p += 16, n -= 16)
    x = _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), load(p));
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  return CrcByTables(0, last, 16);
}
#endif

// The CRC-32 a PNG chunk carries (over its type and body).
std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xffffffffu;
#if defined(RW_X86_TARGETS)
  static const bool clmul = __builtin_cpu_supports("pclmul");
  if (clmul && n >= 32) c = CrcFolded(c, p, n);
#endif
  return ~CrcByTables(c, p, n);
}

struct Header {
  std::uint32_t width = 0, height = 0;
  int depth = 0, colour = 0;
  bool interlaced = false;
  // Samples a pixel: grey, RGB, a palette index, grey and alpha, RGBA.
  int Channels() const { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }
  int BitsPerPixel() const { return depth * Channels(); }
};

// The header chunk's fields, or why they are not a picture this decoder
// takes (any the format allows, up to kMaxImageSide a side).
bool ReadHeader(const unsigned char* body, std::uint32_t length, Header& h, std::string& why) {
  if (length != 13) {
    why = "a header chunk of the wrong size";
    return false;
  }
  h.width = BigEndian32(body);
  h.height = BigEndian32(body + 4);
  h.depth = body[8];
  h.colour = body[9];
  h.interlaced = body[12] == 1;
  if (h.width == 0 || h.height == 0) {
    why = "a picture of no pixels";
    return false;
  }
  if (h.width > kMaxImageSide || h.height > kMaxImageSide) {
    why = "image too large: " + std::to_string(h.width) + "x" + std::to_string(h.height);
    return false;
  }
  const int d = h.depth;
  const bool eight_or_16 = d == 8 || d == 16;
  const bool depth_fits = h.colour == 0   ? d == 1 || d == 2 || d == 4 || eight_or_16
                          : h.colour == 3 ? d == 1 || d == 2 || d == 4 || d == 8
                          : h.colour == 2 || h.colour == 4 || h.colour == 6 ? eight_or_16
                                                                            : false;
  if (!depth_fits) {
    why = "an unknown colour type or bit depth (" + std::to_string(h.colour) + ", " +
          std::to_string(d) + " bits)";
    return false;
  }
  if (body[10] != 0 || body[11] != 0 || body[12] > 1) {
    why = "an unknown compression, filter or interlace method";
    return false;
  }
  return true;
}

// The bytes a PNG's image data inflates to: per row a filter byte and the
// row's pixels, for each of the seven passes when interlaced.
constexpr std::size_t kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDx[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr std::size_t kY0[7] = {0, 0, 4, 0, 2, 0, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
struct Pass {
  std::size_t x0, dx, y0, dy, width, height;
};
Pass PassOf(const Header& h, int p) {
  if (!h.interlaced) return {0, 1, 0, 1, h.width, h.height};
  const std::size_t w = h.width, ht = h.height;
  return {kX0[p],
          kDx[p],
          kY0[p],
          kDy[p],
          w > kX0[p] ? (w - kX0[p] + kDx[p] - 1) / kDx[p] : 0,
          ht > kY0[p] ? (ht - kY0[p] + kDy[p] - 1) / kDy[p] : 0};
}
std::size_t RowBytes(const Header& h, std::size_t width) {
  return (width * static_cast<std::size_t>(h.BitsPerPixel()) + 7) / 8;
}
std::size_t InflatedBound(const Header& h) {
  std::size_t total = 0;
  for (int p = 0; p < (h.interlaced ? 7 : 1); ++p) {
    const Pass pass = PassOf(h, p);
    if (pass.width > 0 && pass.height > 0) total += pass.height * (1 + RowBytes(h, pass.width));
  }
  return total;
}

// What the chunks of a PNG file hold.
struct PngParts {
  Header header;
  const unsigned char* palette = nullptr;  // RGB triples
  std::size_t palette_size = 0;            // entries that an index may name
  std::string_view alphas;                 // tRNS: per palette entry
  bool keyed = false;                      // tRNS: one transparent grey or colour
  std::uint32_t key[3] = {};
  std::string_view first;  // the first IDAT chunk's bytes
  std::string joined;      // all the IDAT chunks' bytes when there is more than one
  // The image data. (A view kept in the object would point into the
  // buffer of a short `joined`, which moves with the object.)
  std::string_view Data() const { return joined.empty() ? first : std::string_view(joined); }
};

// Reads the chunks from the header to the end chunk, checking each as
// libpng does when it is strict: every chunk's CRC, the order of the
// chunks that must come before the image data, one run of image data
// chunks, the palette's and the transparency's sizes. A transparency chunk
// in a picture with alpha is ignored, as libpng ignores it; other chunks
// the picture does not need are skipped, but a critical one it does not
// know refuses the file.
bool ReadChunks(std::string_view bytes, PngParts& png, std::string& why) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 8 || std::memcmp(data, kSignature, 8) != 0) {
    why = "not a PNG file";
    return false;
  }
  Header& h = png.header;
  std::size_t pos = 8;
  int data_chunks = 0;  // 0 before the image data, 1 in it, 2 after it
  bool header = false, palette = false, transparency = false;
  auto refuse = [&why](std::string what) {
    why = std::move(what);
    return false;
  };
  for (;;) {
    if (pos + 12 > bytes.size() || BigEndian32(data + pos) > bytes.size() - pos - 12)
      return refuse("cut short before its end chunk");
    const std::uint32_t length = BigEndian32(data + pos);
    if (length > 0x7fffffffu) return refuse("a chunk longer than the format allows");
    const std::string type(bytes.substr(pos + 4, 4));
    for (const char c : type)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return refuse("a chunk type that is not four letters");
    const unsigned char* body = data + pos + 8;
    if (Crc32(data + pos + 4, length + 4) != BigEndian32(body + length))
      return refuse("a wrong checksum (CRC) on its " + type + " chunk");
    pos += 12 + length;
    if (!header) {
      if (type != "IHDR") return refuse("no header chunk first");
      if (!ReadHeader(body, length, h, why)) return false;
      header = true;
      continue;
    }
    if (type == "IDAT") {
      if (data_chunks == 2) return refuse("image data chunks with other chunks between them");
      if (data_chunks == 0) {
        png.first = std::string_view(bytes.data() + (body - data), length);
        data_chunks = 1;
      } else {
        if (png.joined.empty()) png.joined = png.first;
        png.joined.append(reinterpret_cast<const char*>(body), length);
      }
      continue;
    }
    if (data_chunks == 1) data_chunks = 2;
    if (type == "IEND") {
      if (length != 0) return refuse("an end chunk that is not empty");
      break;
    }
    if (type == "IHDR") return refuse("a second header chunk");
    if (type == "PLTE") {
      if (palette) return refuse("a second palette");
      if (data_chunks) return refuse("a palette after the image data");
      if (h.colour == 0 || h.colour == 4) return refuse("a palette in a grey picture");
      if (length == 0 || length % 3 != 0 || length > 3 * 256)
        return refuse("a palette of the wrong size");
      palette = true;
      png.palette = body;
      png.palette_size =
          h.colour == 3 ? std::min<std::size_t>(length / 3, std::size_t{1} << h.depth) : length / 3;
      continue;
    }
    if (type == "tRNS") {
      if (h.colour == 4 || h.colour == 6) continue;
      if (transparency) return refuse("a second transparency chunk");
      if (data_chunks) return refuse("a transparency chunk after the image data");
      transparency = true;
      if (h.colour == 3) {
        if (!palette) return refuse("a transparency chunk before the palette");
        if (length == 0 || length > png.palette_size)
          return refuse("a transparency chunk of the wrong size");
        png.alphas = std::string_view(bytes.data() + (body - data), length);
        continue;
      }
      const int samples = h.colour == 2 ? 3 : 1;
      if (length != 2u * static_cast<std::uint32_t>(samples))
        return refuse("a transparency chunk of the wrong size");
      const std::uint32_t mask = h.depth == 16 ? 0xffff : (1u << h.depth) - 1;
      for (int i = 0; i < samples; ++i)
        png.key[i] = (std::uint32_t{body[2 * i]} << 8 | body[2 * i + 1]) & mask;
      png.keyed = true;
      continue;
    }
    if (!(type[0] & 0x20)) return refuse("an unknown critical chunk " + type);
  }
  if (h.colour == 3 && !palette) return refuse("a palette picture without its palette");
  if (data_chunks == 0) return refuse("no image data");
  return true;
}

std::uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter in place; prev is the row above, already undone
// (zeros above the first). N is the bytes a pixel.
template <int N>
void Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
  switch (filter) {
    case 1:
      for (std::size_t i = N; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - N]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < N; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i] / 2);
      for (std::size_t i = N; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + (row[i - N] + prev[i]) / 2);
      break;
    case 4:
      for (std::size_t i = 0; i < N; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
      for (std::size_t i = N; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - N], prev[i], prev[i - N]));
      break;
    default:
      break;
  }
}

#if defined(__SSE2__)
// RGBA rows four bytes at a time: the bytes of a pixel are independent, so
// each filter's step from one pixel to the next is a few vector operations
// (Paeth's predictor in 16-bit lanes, where its sums fit).
void UnfilterRgba(int filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
  auto load = [](const std::uint8_t* p) {
    int v = 0;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
  };
  auto store = [](std::uint8_t* p, __m128i x) {
    const int v = _mm_cvtsi128_si32(x);
    std::memcpy(p, &v, 4);
  };
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero;
  switch (filter) {
    case 2: {
      std::size_t i = 0;
      for (; i + 16 <= n; i += 16) {
        const __m128i sum =
            _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
      }
      for (; i < n; i += 4) store(row + i, _mm_add_epi8(load(row + i), load(prev + i)));
      break;
    }
    case 1:
      for (std::size_t i = 0; i < n; i += 4) {
        a = _mm_add_epi8(load(row + i), a);
        store(row + i, a);
      }
      break;
    case 3: {
      const __m128i ones = _mm_set1_epi8(1);
      for (std::size_t i = 0; i < n; i += 4) {
        const __m128i b = load(prev + i);
        // avg_epu8 rounds up; the filter rounds down.
        const __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), ones));
        a = _mm_add_epi8(load(row + i), mean);
        store(row + i, a);
      }
      break;
    }
    case 4: {
      const __m128i low = _mm_set1_epi16(0xff);
      __m128i c = zero;
      auto abs16 = [&](__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(zero, x)); };
      for (std::size_t i = 0; i < n; i += 4) {
        const __m128i b = _mm_unpacklo_epi8(load(prev + i), zero);
        const __m128i da = _mm_sub_epi16(b, c), db = _mm_sub_epi16(a, c);
        const __m128i pa = abs16(da), pb = abs16(db), pc = abs16(_mm_add_epi16(da, db));
        const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
        const __m128i take_b = _mm_cmpeq_epi16(pb, least), take_a = _mm_cmpeq_epi16(pa, least);
        __m128i pick = _mm_or_si128(_mm_and_si128(take_b, b), _mm_andnot_si128(take_b, c));
        pick = _mm_or_si128(_mm_and_si128(take_a, a), _mm_andnot_si128(take_a, pick));
        a = _mm_and_si128(_mm_add_epi16(_mm_unpacklo_epi8(load(row + i), zero), pick), low);
        store(row + i, _mm_packus_epi16(a, a));
        c = b;
      }
      break;
    }
    default:
      Unfilter<4>(filter, row, prev, n);
      break;
  }
}
#else
void UnfilterRgba(int filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
  Unfilter<4>(filter, row, prev, n);
}
#endif

// Undoes a row's filter for pixels of any size (`step` bytes, at least one).
bool UnfilterAny(std::size_t step, int filter, std::uint8_t* row, const std::uint8_t* prev,
                 std::size_t n) {
  switch (step) {
    case 1:
      Unfilter<1>(filter, row, prev, n);
      return true;
    case 2:
      Unfilter<2>(filter, row, prev, n);
      return true;
    case 3:
      Unfilter<3>(filter, row, prev, n);
      return true;
    case 4:
      UnfilterRgba(filter, row, prev, n);
      return true;
    case 6:
      Unfilter<6>(filter, row, prev, n);
      return true;
    case 8:
      Unfilter<8>(filter, row, prev, n);
      return true;
    default:
      return false;
  }
}

// The pixels of one unfiltered row of a pass, as RGBA into the picture;
// false when a palette index names no entry.
bool SpreadRow(const PngParts& png, const Pass& pass, std::size_t y, const std::uint8_t* row,
               std::uint8_t* rgba) {
  const Header& h = png.header;
  const int d = h.depth;
  const std::uint32_t max = (1u << d) - 1;
  auto sample = [&](std::size_t i) -> std::uint32_t {
    if (d == 8) return row[i];
    if (d == 16) return std::uint32_t{row[2 * i]} << 8 | row[2 * i + 1];
    const std::size_t bit = i * static_cast<std::size_t>(d);
    return (row[bit >> 3] >> (8 - d - static_cast<int>(bit & 7))) & max;
  };
  // 16-bit samples keep their high byte; fewer bits are scaled to 0..255.
  auto eight = [&](std::uint32_t v) -> std::uint8_t {
    return static_cast<std::uint8_t>(d == 16 ? v >> 8 : d == 8 ? v : v * 255 / max);
  };
  std::uint8_t* to = rgba + ((pass.y0 + y * pass.dy) * h.width + pass.x0) * 4;
  const std::size_t stride = pass.dx * 4;
  for (std::size_t i = 0; i < pass.width; ++i, to += stride) {
    switch (h.colour) {
      case 0: {
        const std::uint32_t v = sample(i);
        const std::uint8_t g = eight(v);
        to[0] = to[1] = to[2] = g;
        to[3] = png.keyed && v == png.key[0] ? 0 : 255;
        break;
      }
      case 2: {
        const std::uint32_t r = sample(3 * i), g = sample(3 * i + 1), b = sample(3 * i + 2);
        to[0] = eight(r);
        to[1] = eight(g);
        to[2] = eight(b);
        to[3] = png.keyed && r == png.key[0] && g == png.key[1] && b == png.key[2] ? 0 : 255;
        break;
      }
      case 3: {
        const std::uint32_t index = sample(i);
        if (index >= png.palette_size) return false;
        std::memcpy(to, png.palette + 3 * index, 3);
        to[3] = index < png.alphas.size() ? static_cast<std::uint8_t>(png.alphas[index]) : 255;
        break;
      }
      case 4:
        to[0] = to[1] = to[2] = eight(sample(2 * i));
        to[3] = eight(sample(2 * i + 1));
        break;
      default:
        for (int c = 0; c < 4; ++c) to[c] = eight(sample(4 * i + static_cast<std::size_t>(c)));
        break;
    }
  }
  return true;
}

#if defined(RW_X86_TARGETS)
// Whether every pixel's alpha is 255: the AND of all the pixels, 64 bytes
// a step in two ANDs straight from memory, tested every 1,024 bytes (a
// sprite's clear corner ends it in its first rows). A third of the
// instructions of the texture store's scan of words, which the sky's
// 1.5 MB spends at start-up.
__attribute__((target("avx2"))) bool AllOpaqueAvx2(const std::uint8_t* p, std::size_t n) {
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  __m256i a = _mm256_set1_epi32(-1), b = a;
  std::size_t i = 0;
  while (i + 64 <= n) {
    for (const std::size_t stop = std::min(n / 64 * 64, i + 1024); i < stop; i += 64) {
      a = _mm256_and_si256(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
      b = _mm256_and_si256(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32)));
    }
    if (!_mm256_testc_si256(_mm256_and_si256(a, b), alphas)) return false;
  }
  for (; i + 4 <= n; i += 4)
    if (p[i + 3] != 255) return false;
  return true;
}
#endif

// Whether the decoded picture is known to be wholly opaque: a kind without
// alpha or a transparent colour always is; 8-bit RGBA when a scan finds
// every alpha at 255 (where the processor has AVX2; elsewhere the texture
// store scans).
bool KnownOpaque(const PngParts& png, [[maybe_unused]] const std::vector<std::uint8_t>& rgba) {
  const Header& h = png.header;
  if (h.colour == 0 || h.colour == 2) return !png.keyed;
  if (h.colour == 3) return png.alphas.empty();
#if defined(RW_X86_TARGETS)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && h.colour == 6 && h.depth == 8) return AllOpaqueAvx2(rgba.data(), rgba.size());
#endif
  return false;
}

}  // namespace

bool DecodeImage(std::string_view bytes, Image& out, std::string* error) {
  if (bytes.empty()) return Fail(error, "no image data", out);
  PngParts png;
  std::string why;
  if (!ReadChunks(bytes, png, why)) return Fail(error, why, out);
  const Header& h = png.header;
  const std::size_t bound = InflatedBound(h);
  // The inflate buffer is left unfilled (new[] without an initialiser; not
  // every standard library the game is built with has
  // make_unique_for_overwrite). No unwritten byte can be read: a picture is
  // taken only when the inflater wrote exactly `bound` bytes, every one
  // from the start (it reads back only output it wrote itself, and its
  // slack past `bound` it writes without reading), and the rows below read
  // only those bytes.
  const std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[bound + kInflateSlack]);
  std::size_t written = 0;
  const std::string_view zlib = png.Data();
  const InflateResult r = InflateZlib(reinterpret_cast<const std::uint8_t*>(zlib.data()),
                                      zlib.size(), raw.get(), bound, written, &why);
  if (r == InflateResult::kTooMuch)
    return Fail(error,
                "image data inflates past the " + std::to_string(bound) +
                    " bytes its picture can hold (or is broken)",
                out);
  if (r != InflateResult::kOk) return Fail(error, "broken image data (" + why + ")", out);
  if (written != bound) return Fail(error, "image data short of its picture", out);

  const std::size_t pixels = std::size_t{h.width} * h.height;
  std::vector<std::uint8_t> rgba;
  const std::size_t step = std::max(1, h.BitsPerPixel() / 8);
  std::size_t at = 0;  // the next row in raw
  if (!h.interlaced && h.depth == 8 && (h.colour == 6 || (h.colour == 2 && !png.keyed))) {
    // The common picture, every one the game ships among them: each row is
    // appended to the picture (into memory reserved for all of them, so
    // nothing is filled first) and its filter undone there; RGB rows are
    // undone in the buffer and spread out to four bytes a pixel.
    const std::size_t stride = RowBytes(h, h.width);
    const std::vector<std::uint8_t> zeros(stride, 0);
    rgba.reserve(pixels * 4);
    const std::uint8_t* prev = zeros.data();
    for (std::size_t y = 0; y < h.height; ++y, at += stride + 1) {
      std::uint8_t* row = raw.get() + at;
      const int filter = row[0];
      if (filter > 4) return Fail(error, "a row of unknown filter type", out);
      ++row;
      if (h.colour == 6) {
        rgba.insert(rgba.end(), row, row + stride);
        std::uint8_t* to = rgba.data() + y * stride;
        UnfilterRgba(filter, to, prev, stride);
        prev = to;
      } else {
        Unfilter<3>(filter, row, prev, stride);
        for (std::size_t x = 0; x < stride; x += 3)
          rgba.insert(rgba.end(), {row[x], row[x + 1], row[x + 2], 255});
        prev = row;
      }
    }
  } else {
    rgba.resize(pixels * 4);
    for (int p = 0; p < (h.interlaced ? 7 : 1); ++p) {
      const Pass pass = PassOf(h, p);
      if (pass.width == 0 || pass.height == 0) continue;
      const std::size_t n = RowBytes(h, pass.width);
      const std::vector<std::uint8_t> zeros(n, 0);
      const std::uint8_t* prev = zeros.data();
      for (std::size_t y = 0; y < pass.height; ++y, at += n + 1) {
        std::uint8_t* row = raw.get() + at;
        const int filter = row[0];
        if (filter > 4) return Fail(error, "a row of unknown filter type", out);
        UnfilterAny(step, filter, row + 1, prev, n);
        if (!SpreadRow(png, pass, y, row + 1, rgba.data()))
          return Fail(error, "a palette index past the palette", out);
        prev = row + 1;
      }
    }
  }
  out.opaque = KnownOpaque(png, rgba);
  out.rgba = std::move(rgba);
  out.width = static_cast<int>(h.width);
  out.height = static_cast<int>(h.height);
  return true;
}

std::optional<std::pair<int, int>> PngSize(const std::string& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  Header h;
  std::string why;
  if (bytes.size() < 33 || std::memcmp(data, kSignature, 8) != 0 ||
      std::memcmp(data + 12, "IHDR", 4) != 0 || Crc32(data + 12, 17) != BigEndian32(data + 29) ||
      !ReadHeader(data + 16, BigEndian32(data + 8), h, why))
    return std::nullopt;
  return std::pair{static_cast<int>(h.width), static_cast<int>(h.height)};
}

Image FitWithin(const Image& image, int side) {
  if (image.Empty() || side <= 0 || (image.width <= side && image.height <= side)) return image;
  const double scale =
      std::min(static_cast<double>(side) / image.width, static_cast<double>(side) / image.height);
  Image out;
  out.width = std::max(1, static_cast<int>(image.width * scale + 0.5));
  out.height = std::max(1, static_cast<int>(image.height * scale + 0.5));
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    const int y0 = y * image.height / out.height,
              y1 = std::max(y0 + 1, (y + 1) * image.height / out.height);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * image.width / out.width,
                x1 = std::max(x0 + 1, (x + 1) * image.width / out.width);
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint8_t* p =
              &image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
          r += p[0] * p[3];
          g += p[1] * p[3];
          b += p[2] * p[3];
          a += p[3];
        }
      const double n = static_cast<double>(x1 - x0) * (y1 - y0);
      std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
      q[0] = static_cast<std::uint8_t>(a > 0 ? r / a + 0.5 : 0);
      q[1] = static_cast<std::uint8_t>(a > 0 ? g / a + 0.5 : 0);
      q[2] = static_cast<std::uint8_t>(a > 0 ? b / a + 0.5 : 0);
      q[3] = static_cast<std::uint8_t>(a / n + 0.5);
    }
  }
  return out;
}

}  // namespace rw
