// PNG files of every kind the format allows, each a few pixels, read
// through the images folder as the game reads its own: each must give
// exactly its pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "platform/texture_loader.h"
#include "support/png_bytes.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

// High byte first, the order PNG uses for its integers: 0x3000 becomes the bytes 30 00. Each cast
// drops the bits above its byte. A tRNS sample takes two bytes at whatever bit depth, so the 2-bit
// case also writes its grey 2 as 00 02.
std::string Be16(std::uint32_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One case of the table. The file's bytes may hold zeros, so they travel as a std::string with its
// own length and not as a C string.
struct OddPng {
  const char* name;
  std::string file;
  // Four bytes a pixel, row by row from the top, whatever the file's own colour type, depth or
  // interlacing.
  std::vector<std::uint8_t> rgba;  // what the game must draw
};

// The picture's data deflated, in IDAT chunks of at most `chunk` bytes.
std::string File(const PngHeader& h, const std::vector<std::uint32_t>& samples,
                 std::size_t chunk = 1 << 20, const std::string& before = "",
                 const std::string& after = "") {
  // The header's five numbers are width, height, bit depth, colour type and interlacing: {3, 2, 1,
  // 0, 0} is a 3 x 2 grey picture of 1 bit. A palette and its transparency list go in `before`,
  // since the format wants them ahead of the image data. At the default chunk size these small
  // pictures fit in a single IDAT chunk.
  return PngFile(h, Deflated(Scanlines(h, samples)), chunk, before, after);
}

// Samples are written at the file's own depth and in picture order, for interlaced files too; the
// expected pixels are always 8 bits a channel. Shallow greys stretch to the full range: 1 of 2
// bits is 1 * 255 / 3 = 85, 7 of 4 bits is 7 * 17 = 119. Samples of 16 bits keep their high byte
// without rounding, so 0x12ff gives 0x12 and not 0x13.
std::vector<OddPng> OddPngs() {
  // Four colours of three bytes, hence the 12: index 2 is 70 80 90. The 2-bit picture below uses
  // all four, so a shorter palette would leave an index without a colour.
  const std::string palette = PngChunk("PLTE", std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90"
                                                           "\xa0\xb0\xc0",
                                                           12));
  // A 5 x 5 picture: each pixel's colour says where it is, so a pixel of
  // another Adam7 pass in the wrong place shows.
  std::vector<std::uint32_t> grid_rgba;
  // At i = 24 the pixel is {240, 10, 24, 231}, so all values fit a byte and the narrowing below
  // loses nothing. Five by five is also the smallest square in which none of the seven Adam7
  // passes is empty; the 1 x 1 case has a pixel in the first pass only.
  for (std::uint32_t i = 0; i < 25; ++i) {
    grid_rgba.insert(grid_rgba.end(), {i * 10, 250 - i * 10, i, 255 - i});
  }
  std::vector<std::uint8_t> grid_pixels(grid_rgba.begin(), grid_rgba.end());
  const std::vector<std::uint32_t> one = {10, 20, 30, 40};
  // Transparent colours are matched on the file's samples, before any scaling: 0x3000 and 0x3001
  // both end as 0x30, yet only the first is transparent, and the 2-bit grey is matched as 2, not
  // as 170. A palette's tRNS lists alphas from index 0 on, so the two bytes 11 22 leave index 2 at
  // 255. Chunk texts with a zero byte need their explicit length, or the string would end at the
  // zero.
  return {
      // The image data in two chunks of 15 bytes or fewer in all.
      {"1x1 RGBA in two IDAT chunks", File({1, 1, 8, 6, 0}, one, 7), {10, 20, 30, 40}},
      {"RGBA in one-byte IDAT chunks, text chunks before and after",
       File({1, 1, 8, 6, 0}, one, 1,
            PngChunk("tEXt", std::string("Title\0x", 7)) +
                PngChunk("gAMA", std::string("\0\0\xb1\x8f", 4)),
            PngChunk("tIME", std::string(7, '\1'))),
       {10, 20, 30, 40}},
      {"an empty IDAT chunk first",
       File({1, 1, 8, 6, 0}, one, 1 << 20, PngChunk("IDAT", "")),
       {10, 20, 30, 40}},
      {"RGB", File({2, 1, 8, 2, 0}, {1, 2, 3, 250, 251, 252}), {1, 2, 3, 255, 250, 251, 252, 255}},
      {"grey, 1 bit, rows not a whole byte",
       File({3, 2, 1, 0, 0}, {1, 0, 1, 0, 1, 1}),
       {255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255,
        0,   0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {"grey, 2 bits",
       File({4, 1, 2, 0, 0}, {0, 1, 2, 3}),
       {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
      {"grey, 4 bits",
       File({3, 1, 4, 0, 0}, {0, 7, 15}),
       {0, 0, 0, 255, 119, 119, 119, 255, 255, 255, 255, 255}},
      {"grey, 16 bits",
       File({2, 1, 16, 0, 0}, {0x12ff, 0xff00}),
       {0x12, 0x12, 0x12, 255, 0xff, 0xff, 0xff, 255}},
      {"grey with a transparent grey",
       File({2, 1, 8, 0, 0}, {0x50, 0x51}, 1 << 20, PngChunk("tRNS", Be16(0x50))),
       {0x50, 0x50, 0x50, 0, 0x51, 0x51, 0x51, 255}},
      {"grey, 2 bits, with a transparent grey",
       File({2, 1, 2, 0, 0}, {2, 3}, 1 << 20, PngChunk("tRNS", Be16(2))),
       {170, 170, 170, 0, 255, 255, 255, 255}},
      {"grey and alpha",
       File({2, 1, 8, 4, 0}, {100, 50, 200, 255}),
       {100, 100, 100, 50, 200, 200, 200, 255}},
      {"grey and alpha, 16 bits",
       File({1, 1, 16, 4, 0}, {0xabcd, 0x7f01}),
       {0xab, 0xab, 0xab, 0x7f}},
      {"RGB, 16 bits, with a transparent colour matched on all 16 bits",
       File({2, 1, 16, 2, 0}, {0x1000, 0x2000, 0x3000, 0x1000, 0x2000, 0x3001}, 1 << 20,
            PngChunk("tRNS", Be16(0x1000) + Be16(0x2000) + Be16(0x3000))),
       {0x10, 0x20, 0x30, 0, 0x10, 0x20, 0x30, 255}},
      {"RGBA, 16 bits", File({1, 1, 16, 6, 0}, {0x0102, 0x0304, 0x0506, 0x0708}), {1, 3, 5, 7}},
      {"palette, 8 bits, a transparency list shorter than the palette",
       File({3, 1, 8, 3, 0}, {2, 0, 1}, 1 << 20, palette + PngChunk("tRNS", "\x11\x22")),
       {0x70, 0x80, 0x90, 255, 0x10, 0x20, 0x30, 0x11, 0x40, 0x50, 0x60, 0x22}},
      // As libpng does: a transparency chunk means nothing beside alpha.
      {"RGBA with a transparency chunk, which it ignores",
       File({1, 1, 8, 6, 0}, one, 1 << 20, PngChunk("tRNS", Be16(10) + Be16(20) + Be16(30))),
       {10, 20, 30, 40}},
      {"grey and alpha with a transparency chunk",
       File({1, 1, 8, 4, 0}, {9, 99}, 1 << 20, PngChunk("tRNS", Be16(9))),
       {9, 9, 9, 99}},
      {"palette, 1 bit, nine pixels a row",
       File({9, 1, 1, 3, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 1}, 1 << 20, palette),
       {0x40, 0x50, 0x60, 255, 0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255,
        0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255,
        0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255}},
      {"palette, 4 bits",
       File({3, 1, 4, 3, 0}, {3, 2, 1}, 1 << 20, palette),
       {0xa0, 0xb0, 0xc0, 255, 0x70, 0x80, 0x90, 255, 0x40, 0x50, 0x60, 255}},
      {"interlaced RGBA, 5 x 5", File({5, 5, 8, 6, 1}, grid_rgba), grid_pixels},
      {"interlaced RGBA, 1 x 1", File({1, 1, 8, 6, 1}, one), {10, 20, 30, 40}},
      {"interlaced palette, 2 bits, 3 x 3",
       File({3, 3, 2, 3, 1}, {0, 1, 2, 3, 0, 1, 2, 3, 0}, 1 << 20, palette),
       {0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255, 0x70, 0x80, 0x90, 255,
        0xa0, 0xb0, 0xc0, 255, 0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255,
        0x70, 0x80, 0x90, 255, 0xa0, 0xb0, 0xc0, 255, 0x10, 0x20, 0x30, 255}},
      {"interlaced grey, 16 bits, 2 x 2",
       File({2, 2, 16, 0, 1}, {0x0100, 0x0200, 0x0300, 0x0400}),
       {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}},
  };
}

TEST(OddPngTest, EveryKindOfPngGivesItsPixelsThroughTheImagesFolder) {
  TempDir dir;
  const std::vector<OddPng> cases = OddPngs();
  // Counting from 100 keeps the names distinct and of equal length. The store knows each picture
  // by its file name without the extension, "odd100" for the first.
  for (std::size_t i = 0; i < cases.size(); ++i)
    dir.Write("odd" + std::to_string(100 + i) + ".png", cases[i].file);
  TextureStore store;
  // All files are loaded in one call, so a single one that is refused, or read twice, already
  // shows in the count and ends the test here.
  ASSERT_EQ(LoadTextureFolder(store, dir.path), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Image* image = store.Get(store.Find("odd" + std::to_string(100 + i)));
    // Must stop the test on a missing picture, since the next lines read through the pointer.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rgba, cases[i].rgba);
    // Ties the reported size to the pixels: the 3 x 2 case needs 3 * 2 * 4 = 24 bytes. The cast
    // makes the product a std::size_t from its first factor on.
    EXPECT_EQ(static_cast<std::size_t>(image->width) * image->height * 4, cases[i].rgba.size());
  }
}

}  // namespace
}  // namespace rw::test
