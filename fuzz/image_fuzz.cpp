// The PNG decoder on arbitrary bytes (it reads downloaded icons): no
// crash, sanitizer report or hang; a decoded picture is within the side
// limit and holds exactly its pixels; and it agrees with libpng, the
// reference decoder, read as strictly as it reads (every chunk's CRC,
// benign errors as errors but a transparency chunk beside alpha, which it
// ignores as ours does; the ancillary chunks the game does not use
// skipped as our decoder skips them): where one decodes the bytes so does
// the other, to the same pixels. Ours refuses more in a few places: a
// palette index one past the palette, which libpng draws as black; bytes
// after the end of the zlib stream in a later IDAT chunk, and chunks after
// the image data that belong before it or come once, which libpng skips
// once it has the picture.

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/image_codec.h"

namespace {

// What libpng made of the bytes. Kept outside the function that calls
// setjmp, so that nothing it owns is left behind by libpng's longjmp.
struct Reference {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0, pos = 0;
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<png_bytep> rows;
  std::string error;                  // libpng's reason for a refusal
  std::vector<std::string> warnings;  // and its warnings
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reference*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "cut short");
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

void OnError(png_structp png, png_const_charp message) {
  static_cast<Reference*>(png_get_error_ptr(png))->error = message;
  std::longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp png, png_const_charp message) {
  static_cast<Reference*>(png_get_error_ptr(png))->warnings.emplace_back(message);
}

// libpng's reading of the bytes as 8-bit RGBA; false when it refuses them.
// Strict: benign errors are errors; otherwise they are warnings, as in
// libpng's default.
bool ReadWithLibpng(Reference& r, bool strict) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &r, ReadBytes);
  png_set_benign_errors(png, strict ? 0 : 1);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_user_limits(png, rw::kMaxImageSide, rw::kMaxImageSide);
  png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
  static const png_byte kSkipped[] =
      "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
      "tEXt\0tIME\0zTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 17);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  r.width = png_get_image_width(png, info);
  r.height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{r.width} * 4) png_error(png, "not RGBA");
  r.rgba.assign(std::size_t{r.width} * r.height * 4, 0);
  r.rows.resize(r.height);
  for (std::uint32_t y = 0; y < r.height; ++y)
    r.rows[y] = r.rgba.data() + std::size_t{y} * r.width * 4;
  png_read_image(png, r.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rw::Image image;
  std::string why;
  const bool decoded = rw::DecodeImage(bytes, image, &why);
  if (!decoded) {
    RW_FUZZ_CHECK(image.Empty() && image.rgba.empty(), "a refused image left pixels behind");
    RW_FUZZ_CHECK(!why.empty(), "a refused image without a reason");
  } else {
    RW_FUZZ_CHECK(image.width > 0 && image.height > 0 && image.width <= rw::kMaxImageSide &&
                      image.height <= rw::kMaxImageSide,
                  "a picture outside the side limit");
    RW_FUZZ_CHECK(image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4,
                  "pixels of another size than the picture");
  }
  Reference reference;
  reference.data = data;
  reference.size = size;
  bool libpng = ReadWithLibpng(reference, true);
  // A transparency chunk beside alpha is a benign error to libpng: its
  // default ignores it, as ours does, and is the reference for that file.
  if (!libpng && reference.error == "tRNS: invalid with alpha channel") {
    reference = Reference{};
    reference.data = data;
    reference.size = size;
    libpng = ReadWithLibpng(reference, false);
    for (const std::string& warning : reference.warnings)
      libpng = libpng && warning == "tRNS: invalid with alpha channel";
  }
  if (decoded && !libpng) rw::fuzz::Fail("decoded what libpng refuses (" + reference.error + ")");
  // Ours is stricter about chunks that belong before the image data or
  // come once: libpng lets them pass after the data it has read.
  const bool stricter = why == "a palette index past the palette" ||
                        why == "broken image data (data after the end of the stream)" ||
                        why == "a second transparency chunk" ||
                        why == "a transparency chunk after the image data" ||
                        why == "a palette after the image data" ||
                        why == "image data chunks with other chunks between them";
  if (!decoded && libpng && !stricter) rw::fuzz::Fail("refused what libpng decodes (" + why + ")");
  if (decoded && libpng)
    RW_FUZZ_CHECK(image.width == static_cast<int>(reference.width) &&
                      image.height == static_cast<int>(reference.height) &&
                      image.rgba == reference.rgba,
                  "libpng decodes these bytes to other pixels");
  return 0;
}
