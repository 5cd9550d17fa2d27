// The image decoder on arbitrary bytes (it reads downloaded icons): no
// crash, sanitizer report or hang; a decoded picture is within the side
// limit and holds exactly its pixels; and wherever stb_image decodes the
// same bytes too, both give the same pixels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/image_codec.h"

extern "C" unsigned char* stbi_load_from_memory(const unsigned char* buffer, int len, int* x,
                                                int* y, int* channels_in_file,
                                                int desired_channels);
extern "C" void stbi_image_free(void* retval_from_stbi_load);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rw::Image image;
  std::string why;
  if (!rw::DecodeImage(bytes, image, &why)) {
    RW_FUZZ_CHECK(image.Empty() && image.rgba.empty(), "a refused image left pixels behind");
    RW_FUZZ_CHECK(!why.empty(), "a refused image without a reason");
    return 0;
  }
  RW_FUZZ_CHECK(image.width > 0 && image.height > 0 && image.width <= rw::kMaxImageSide &&
                    image.height <= rw::kMaxImageSide,
                "a picture outside the side limit");
  RW_FUZZ_CHECK(image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4,
                "pixels of another size than the picture");
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (pixels) {
    const bool same =
        w == image.width && h == image.height &&
        std::string_view(reinterpret_cast<const char*>(pixels), image.rgba.size()) ==
            std::string_view(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    stbi_image_free(pixels);
    RW_FUZZ_CHECK(same, "stb_image decodes these bytes to other pixels");
  }
  return 0;
}
