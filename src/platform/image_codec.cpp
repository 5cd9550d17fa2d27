#include "platform/image_codec.h"

#include <climits>

#include <stb_image.h>

namespace rw {
namespace {

bool Fail(std::string* error, std::string why, Image& out) {
  out = Image{};
  if (error) *error = std::move(why);
  return false;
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
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "bad image", out);
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace rw
