#include "platform/image_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <stb_image.h>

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
  while (pos + 12 <= bytes.size()) {
    const std::size_t length = BigEndian32(data + pos);
    const std::string_view type(bytes.data() + pos + 4, 4);
    if (length > bytes.size() - pos - 12) break;  // cut short: the decoder says so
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

}  // namespace

bool DecodeImage(std::string_view bytes, Image& out, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    return Fail(error, "no image data", out);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels))
    return Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "not an image", out);
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return Fail(error, "image too large: " + std::to_string(w) + "x" + std::to_string(h), out);
  if (std::string why; !CheckPngData(bytes, why)) return Fail(error, why, out);
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "bad image", out);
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
