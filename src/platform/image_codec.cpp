#include "platform/image_codec.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <stb_image.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/inflate.h"

namespace rw {
namespace {

bool Fail(std::string* error, std::string why, Image& out) {
  out = Image{};
  if (error) *error = std::move(why);
  return false;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// The bytes a PNG's image data inflates to at most: per row a filter byte
// and the row's pixels, for each of the seven passes when interlaced.
std::size_t InflatedBound(std::size_t w, std::size_t h, std::size_t bits_per_pixel,
                          bool interlaced) {
  auto rows = [&](std::size_t pw, std::size_t ph) {
    return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bits_per_pixel + 7) / 8);
  };
  if (!interlaced) return rows(w, h);
  static constexpr std::size_t kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDx[7] = {8, 8, 4, 4, 2, 2, 1};
  static constexpr std::size_t kY0[7] = {0, 0, 4, 0, 2, 0, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
  std::size_t total = 0;
  for (int p = 0; p < 7; ++p) {
    const std::size_t pw = w > kX0[p] ? (w - kX0[p] + kDx[p] - 1) / kDx[p] : 0;
    const std::size_t ph = h > kY0[p] ? (h - kY0[p] + kDy[p] - 1) / kDy[p] : 0;
    total += rows(pw, ph);
  }
  return total;
}

// For a PNG: inflates its image data into a buffer of exactly the size its
// header allows and refuses it when the data holds more (or is broken).
// Anything that is not a PNG passes through to the decoder, which refuses it.
bool CheckPngData(std::string_view bytes, std::string& why) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 8 || std::memcmp(data, kSignature, 8) != 0) return true;
  std::size_t pos = 8;
  std::size_t bound = 0;
  std::string idat;
  bool header = false;
  for (;;) {
    // A file cut short is refused here: stb_image would set aside memory
    // for a chunk's stated length before finding it missing.
    if (pos + 12 > bytes.size() || BigEndian32(data + pos) > bytes.size() - pos - 12) {
      why = "cut short before its end chunk";
      return false;
    }
    const std::size_t length = BigEndian32(data + pos);
    const std::string_view type(bytes.data() + pos + 4, 4);
    const unsigned char* body = data + pos + 8;
    if (type == "IHDR" && length >= 13) {
      const std::size_t w = BigEndian32(body), h = BigEndian32(body + 4);
      const int depth = body[8], colour = body[9];
      const int channels = colour == 0 || colour == 3 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : 4;
      if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || depth == 0 || depth > 16) {
        why = "image too large: " + std::to_string(w) + "x" + std::to_string(h);
        return false;
      }
      bound = InflatedBound(w, h, static_cast<std::size_t>(channels * depth), body[12] != 0);
      header = true;
    } else if (type == "IDAT") {
      // stb_image copies the first image data chunk from a null buffer
      // when it is empty (undefined, even for no bytes).
      if (length == 0 && idat.empty()) {
        why = "an empty image data chunk";
        return false;
      }
      idat.append(reinterpret_cast<const char*>(body), length);
    } else if (type == "IEND") {
      break;
    }
    pos += 12 + length;
  }
  if (!header || idat.empty()) return true;
  std::vector<char> inflated(bound + 1);
  const int got = stbi_zlib_decode_buffer(inflated.data(), static_cast<int>(inflated.size()),
                                          idat.data(), static_cast<int>(idat.size()));
  if (got < 0 || static_cast<std::size_t>(got) > bound) {
    why = "image data inflates past the " + std::to_string(bound) +
          " bytes its picture can hold (or is broken)";
    return false;
  }
  return true;
}

// The common PNG, every image the game ships among them: 8 bits a channel,
// RGB or RGBA, not interlaced, no transparent colour. Decoded here in one
// pass (stb_image inflates the data twice, once for the size check, and
// unfilters a byte at a time); anything else goes to stb_image.
struct PlainPng {
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  std::string_view first;  // the first IDAT chunk's bytes
  std::string joined;      // all the IDAT chunks' bytes when there is more than one
  // The image data. (A view kept in the object would point into the
  // buffer of a short `joined`, which moves with the object.)
  std::string_view Data() const { return joined.empty() ? first : std::string_view(joined); }
};

std::optional<PlainPng> FindPlainPng(std::string_view bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 8 || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;
  PlainPng png;
  std::size_t pos = 8, idat_count = 0;
  bool header = false, idat_done = false;
  while (pos + 12 <= bytes.size()) {
    const std::size_t length = BigEndian32(data + pos);
    const std::string_view type(bytes.data() + pos + 4, 4);
    if (length > bytes.size() - pos - 12) return std::nullopt;
    const unsigned char* body = data + pos + 8;
    if (!header) {
      // 8-bit RGB (2) or RGBA (6), deflate, the one filter method, no interlace.
      if (type != "IHDR" || length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) ||
          body[10] != 0 || body[11] != 0 || body[12] != 0)
        return std::nullopt;
      png.width = BigEndian32(body);
      png.height = BigEndian32(body + 4);
      png.channels = body[9] == 6 ? 4 : 3;
      header = true;
    } else if (type == "IDAT") {
      if (idat_done) return std::nullopt;  // in pieces with chunks between them
      if (idat_count++ == 0) {
        png.first = std::string_view(bytes.data() + pos + 8, length);
      } else {
        if (idat_count == 2) png.joined = png.first;
        png.joined.append(bytes.data() + pos + 8, length);
      }
    } else if (type == "IEND") {
      if (idat_count == 0) return std::nullopt;
      return png;
    } else if (type == "tRNS" || (!(type[0] & 0x20) && type != "PLTE")) {
      // A transparent colour, or a critical chunk stb_image knows better.
      return std::nullopt;
    } else {
      idat_done = idat_count > 0;
    }
    pos += 12 + length;
  }
  return std::nullopt;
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

bool DecodePlainPng(const PlainPng& png, Image& out, std::string* error) {
  if (png.width == 0 || png.height == 0 || png.width > kMaxImageSide || png.height > kMaxImageSide)
    return Fail(error,
                "image too large: " + std::to_string(png.width) + "x" + std::to_string(png.height),
                out);
  const std::size_t stride = std::size_t{png.width} * png.channels;
  const std::size_t bound = InflatedBound(png.width, png.height, png.channels * 8, false);
  // The inflate buffer is left unfilled (new[] without an initialiser; not
  // every standard library the game is built with has
  // make_unique_for_overwrite). No unwritten byte can be read: a picture is
  // taken only when the inflater wrote exactly `bound` bytes, every one
  // from the start (it reads back only output it wrote itself, and its
  // slack past `bound` it writes without reading), and the rows below read
  // only those bytes.
  const std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[bound + kInflateSlack]);
  std::size_t written = 0;
  std::string why;
  const InflateResult r = InflateZlib(reinterpret_cast<const std::uint8_t*>(png.Data().data()),
                                      png.Data().size(), raw.get(), bound, written, &why);
  if (r == InflateResult::kTooMuch)
    return Fail(error,
                "image data inflates past the " + std::to_string(bound) +
                    " bytes its picture can hold (or is broken)",
                out);
  if (r != InflateResult::kOk) return Fail(error, "broken image data (" + why + ")", out);
  if (written != bound) return Fail(error, "image data short of its picture", out);
  const std::vector<std::uint8_t> zeros(stride, 0);
  // Each row is appended to the picture (into memory reserved for all of
  // them, so nothing is filled first) and its filter undone there; RGB
  // rows are undone in the buffer and spread out to four bytes a pixel.
  std::vector<std::uint8_t> rgba;
  rgba.reserve(std::size_t{png.width} * png.height * 4);
  const std::uint8_t* prev = zeros.data();
  for (std::size_t y = 0; y < png.height; ++y) {
    std::uint8_t* row = raw.get() + y * (stride + 1);
    const int filter = row[0];
    if (filter > 4) return Fail(error, "a row of unknown filter type", out);
    ++row;
    if (png.channels == 4) {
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
  out.rgba = std::move(rgba);
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  return true;
}

// stb_image's reason for a refusal; for an unknown chunk it quotes the
// chunk's type, which may begin with a zero byte and so read as nothing.
std::string StbReason(const char* otherwise) {
  const char* reason = stbi_failure_reason();
  return reason && *reason ? reason : otherwise;
}

}  // namespace

bool DecodeImage(std::string_view bytes, Image& out, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    return Fail(error, "no image data", out);
  if (std::optional<PlainPng> png = FindPlainPng(bytes)) return DecodePlainPng(*png, out, error);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels))
    return Fail(error, StbReason("not an image"), out);
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return Fail(error, "image too large: " + std::to_string(w) + "x" + std::to_string(h), out);
  if (std::string why; !CheckPngData(bytes, why)) return Fail(error, why, out);
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return Fail(error, StbReason("bad image"), out);
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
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
