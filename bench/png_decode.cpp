// Decoding the game's own images (assets/images and assets/icons) with the
// game's PNG decoder, with libpng and with stb_image: the median of
// several rounds of each, in milliseconds for all of them (and, under
// callgrind, the instructions of one round of ours: scripts/bench).
// Usage: png_decode ASSETS_DIR [ROUNDS]

#include <png.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <valgrind/callgrind.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "platform/files.h"
#include "platform/image_codec.h"

namespace {

// The cursor Read moves through the PNG held in memory. It only borrows the string, and pos never
// passes its size, which keeps the subtraction in Read from wrapping around.
struct Source {
  const std::string* bytes;
  std::size_t pos = 0;
};

void Read(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  // Compared with what is left rather than as pos + n, so a huge n cannot overflow: at pos 90 of
  // 100 bytes, 10 more pass and 11 are refused. png_error does not return but jumps to the setjmp
  // in Libpng.
  if (n > s->bytes->size() - s->pos) png_error(png, "cut short");
  std::memcpy(out, s->bytes->data() + s->pos, n);
  s->pos += n;
}

// libpng to 8-bit RGBA, as the game's decoder gives it.
bool Libpng(const std::string& bytes, std::vector<unsigned char>& rgba) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  Source source{&bytes};
  png_set_read_fn(png, &source, Read);
  png_read_info(png, info);
  // These requests must come after png_read_info and before png_read_update_info, which works out
  // the new row layout. Together they turn palette, grey, low-bit and 16-bit pictures into four
  // bytes a pixel, with opaque alpha where the file has none.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // Widened to size_t first, so the product is not cut to 32 bits. A 2 by 3 picture takes 24
  // bytes, and its row 1 starts at byte 8.
  rgba.resize(std::size_t{w} * h * 4);
  std::vector<png_bytep> rows(h);
  // The rows point into rgba, so it must not be resized until libpng has filled them.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + std::size_t{y} * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Sorts the times and takes the middle one: index 10 of 21, and for an even count the upper of the
// two middle ones. Needs at least one round, which main sees to.
double MedianMs(int rounds, const std::function<void()>& round) {
  std::vector<double> ms;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    round();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: png_decode ASSETS_DIR [ROUNDS]\n");
    return 2;
  }
  // atoi gives 0 for text that is no number, and max lifts that to one round.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  std::vector<std::string> files;
  std::size_t bytes = 0, pixels = 0;
  for (const char* folder : {"/images", "/icons"})
    for (const auto& e : std::filesystem::directory_iterator(std::string(argv[1]) + folder))
      if (e.path().extension() == ".png") {
        // Read before any timing, so the rounds measure decoding and not the disk.
        files.push_back(rw::ReadFileCapped(e.path().string(), 64 << 20).text);
        bytes += files.back().size();
      }
  for (const std::string& f : files) {
    rw::Image image;
    if (!rw::DecodeImage(f, image)) {
      std::fprintf(stderr, "png_decode: an image of the game does not decode\n");
      return 1;
    }
    pixels += image.rgba.size() / 4;
  }
  const double ours = MedianMs(rounds, [&] {
    for (const std::string& f : files) {
      rw::Image image;
      rw::DecodeImage(f, image);
    }
  });
  const double libpng = MedianMs(rounds, [&] {
    std::vector<unsigned char> rgba;
    for (const std::string& f : files) Libpng(f, rgba);
  });
  const double stb = MedianMs(rounds, [&] {
    for (const std::string& f : files) {
      int w = 0, h = 0, n = 0;
      // The 4 asks for RGBA whatever the file holds; freeing the pixels is part of the time
      // measured.
      stbi_image_free(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(f.data()),
                                            static_cast<int>(f.size()), &w, &h, &n, 4));
    }
  });
  std::printf("%zu images, %zu KB of PNG, %.1f million pixels\n", files.size(), bytes / 1024,
              static_cast<double>(pixels) / 1e6);
  std::printf("decoded (median of %d rounds): ours %.2f ms, libpng %.2f ms, stb_image %.2f ms\n",
              rounds, ours, libpng, stb);
  // Flips callgrind's collecting, so this round is the one counted only if callgrind starts with
  // collecting off. Outside Valgrind it does nothing.
  CALLGRIND_TOGGLE_COLLECT;
  for (const std::string& f : files) {
    rw::Image image;
    rw::DecodeImage(f, image);
  }
  CALLGRIND_TOGGLE_COLLECT;
  return 0;
}
