#include "platform/image_codec.h"

#include "support/png_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rw {
namespace {

// A file the decoder must refuse, and a part of the reason it gives.
struct Refusal {
  const char* name;
  std::string png;
  const char* reason;
};

// Each file is refused, leaves no picture and says why.
void ExpectRefused(const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Image out;
    std::string why;
    EXPECT_FALSE(DecodeImage(c.png, out, &why));
    EXPECT_TRUE(out.Empty());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

// Neighbouring pixels differ in red and in alpha, 255 against 128, so a codec that drops alpha or
// multiplies it into the colours changes the result. The casts wrap modulo 256 for large pictures:
// x = 13 gives 260, stored as 4.
Image Checker(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool on = (x + y) % 2 == 0;
      img.rgba.insert(
          img.rgba.end(),
          {static_cast<std::uint8_t>(on ? 255 : 10), static_cast<std::uint8_t>(x * 20),
           static_cast<std::uint8_t>(y * 30), static_cast<std::uint8_t>(on ? 255 : 128)});
    }
  return img;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
  const Image in = Checker(7, 5);
  const std::string png = EncodePng(in);
  ASSERT_GT(png.size(), 8u);
  // Byte 0 of the PNG signature is 0x89 and the letters follow it, hence the offset of 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  Image out;
  ASSERT_TRUE(DecodeImage(png, out));
  EXPECT_EQ(out.width, 7);
  EXPECT_EQ(out.height, 5);
  EXPECT_EQ(out.rgba, in.rgba);
}

TEST(ImageCodec, RefusesWhatIsNotAnImage) {
  Image out;
  std::string why;
  const std::string png = EncodePng(Checker(4, 4));
  // Nothing at all, a web page in place of a picture, and a real PNG cut in half: the last has a
  // good signature and header and fails only further on.
  for (const std::string& bytes :
       {std::string(), std::string("<html>404</html>"), png.substr(0, png.size() / 2)}) {
    EXPECT_FALSE(DecodeImage(bytes, out, &why));
    EXPECT_TRUE(out.Empty());
    EXPECT_NE(why, "");
  }
  EXPECT_EQ(EncodePng(Image{}), "");
  // A 2 x 2 picture needs 16 bytes and this one has 3. The encoder answers with an empty string
  // and does not read past the end.
  EXPECT_EQ(EncodePng(Image{2, 2, {1, 2, 3}}), "");
}

TEST(ImageCodec, RefusesPicturesLargerThanTheSideLimit) {
  Image wide;
  wide.width = kMaxImageSide + 1;
  wide.height = 1;
  // The buffer has to match width x height x 4, or EncodePng would return an empty string and the
  // decoder would never see the oversized width.
  wide.rgba.assign(static_cast<std::size_t>(wide.width) * 4, 0);
  Image out;
  std::string why;
  EXPECT_FALSE(DecodeImage(EncodePng(wide), out, &why));
  EXPECT_NE(why.find("too large"), std::string::npos);
}

TEST(ImageCodec, ImageDataBeyondWhatTheHeaderCanHoldIsRefused) {
  // 16 x 16 RGBA: 16 rows of a filter byte and 64 bytes.
  const std::size_t exact = 16 * (1 + 16 * 4);
  // 16 rows of 65 bytes make 1040, so 1040 is accepted and 1041 refused. The limit follows from
  // the header alone, which keeps a small file from inflating to 8 MiB.
  struct Case {
    const char* name;
    std::size_t raw_bytes;
    bool accepted;
  } cases[] = {{"exactly the picture", exact, true},
               {"one byte more", exact + 1, false},
               {"8 MiB behind a 16 x 16 header", 8u << 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image out;
    std::string why;
    // Zero bytes are valid picture data: each row starts with filter type 0 and its pixels are
    // transparent black. Only the amount of data can cause a refusal.
    EXPECT_EQ(DecodeImage(test::PngWithData(16, 16, std::string(c.raw_bytes, '\0')), out, &why),
              c.accepted)
        << why;
    if (c.accepted) {
      EXPECT_EQ(out.width, 16);
    } else {
      EXPECT_NE(why.find("inflates past the 1040 bytes"), std::string::npos) << why;
      EXPECT_TRUE(out.Empty());
    }
  }
}

// Rows of a picture filtered the way the PNG format defines each filter
// (type 5 here: each row takes the next type in turn).
std::string Filtered(const std::vector<std::uint8_t>& pixels, int w, int h, int n, int type) {
  // n is the number of bytes per pixel. The stride leaves out the filter byte, which stands in the
  // output but not in pixels.
  const std::size_t stride = static_cast<std::size_t>(w) * n;
  std::string raw;
  for (int y = 0; y < h; ++y) {
    const int f = type == 5 ? y % 5 : type;
    raw.push_back(static_cast<char>(f));
    for (std::size_t i = 0; i < stride; ++i) {
      auto at = [&](int row, std::size_t col) -> int {
        // The row above the first counts as zeros, as the format demands.
        return row < 0 ? 0 : pixels[static_cast<std::size_t>(row) * stride + col];
      };
      // a is the same channel one pixel to the left, b the byte above and c the one above to the
      // left. The first n bytes of a row have no left neighbour, so a and c are 0 there. All are
      // read from the unfiltered pixels, which is what a decoder has rebuilt by then.
      const int x = at(y, i), a = i >= static_cast<std::size_t>(n) ? at(y, i - n) : 0,
                b = at(y - 1, i), c = i >= static_cast<std::size_t>(n) ? at(y - 1, i - n) : 0;
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // Takes the neighbour nearest to a + b - c, with ties going to a, then b, then c; a decoder
      // must break ties in the same order. With a = 10, b = 20 and c = 15 the estimate is 15, so c
      // is chosen.
      const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
      // The difference is kept modulo 256. A byte of 3 predicted as 250 is stored as 9, and 9 +
      // 250 = 259 wraps back to 3.
      raw.push_back(static_cast<char>((x - predicted[f]) & 0xff));
    }
  }
  return raw;
}

// A picture with runs, repeats at several distances and noise, so that the
// encoder makes literals and matches of many lengths.
std::vector<std::uint8_t> Pixels(int w, int h, int n) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * n);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // Unsigned arithmetic wraps by definition and the seed is fixed, so every run and platform
    // gets the same noise.
    seed = seed * 1103515245u + 12345u;
    const std::size_t px = i / n;
    // Of every 7 pixels the first 3 repeat the values 0, 60, 120 and, with a fourth channel, 180;
    // the other 4 are noise taken from the top byte of the seed.
    p[i] =
        px % 7 < 3 ? static_cast<std::uint8_t>(i % n * 60) : static_cast<std::uint8_t>(seed >> 24);
  }
  return p;
}

TEST(ImageCodec, EveryFilterAndBlockKindGivesThePicture) {
  const int w = 23, h = 11;
  // PNG colour type 2 is RGB with 3 bytes per pixel, type 6 is RGBA with 4.
  for (const int colour : {2, 6}) {
    const int n = colour == 6 ? 4 : 3;
    const std::vector<std::uint8_t> pixels = Pixels(w, h, n);
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < pixels.size(); i += n) {
      expected.insert(expected.end(), pixels.begin() + i, pixels.begin() + i + n);
      // The decoder gives RGBA for both, so RGB pixels are expected to come out opaque.
      if (n == 3) expected.push_back(255);
    }
    // With 11 rows, the mixed type 5 uses each of the five filters at least twice. Types 1 to 4
    // also put their filter on the first row, where there is no row above.
    for (int type = 0; type <= 5; ++type) {
      const std::string raw = Filtered(pixels, w, h, n, type);
      // The same rows packed in different ways. An RGB row takes 70 bytes, so 7-byte chunks split
      // rows, and 100-byte stored blocks end in the middle of them.
      struct Encoding {
        const char* name;
        std::string png;
      } encodings[] = {
          {"Huffman codes, one chunk", test::PngWithZlib(w, h, colour, test::Deflated(raw))},
          {"Huffman codes, 7-byte chunks, a text chunk before them",
           test::PngWithZlib(w, h, colour, test::Deflated(raw), 7, test::PngChunk("tEXt", "a"))},
          {"stored blocks of 100 bytes",
           test::PngWithZlib(w, h, colour, test::StoredZlib(raw, 100))},
      };
      for (const Encoding& e : encodings) {
        SCOPED_TRACE(std::string(e.name) + ", colour " + std::to_string(colour) + ", filter " +
                     std::to_string(type));
        Image out;
        std::string why;
        ASSERT_TRUE(DecodeImage(e.png, out, &why)) << why;
        EXPECT_EQ(out.width, w);
        EXPECT_EQ(out.height, h);
        EXPECT_EQ(out.rgba, expected);
        // stb_image must agree too, which shows that the files built by the test helpers are
        // proper PNGs.
        EXPECT_EQ(test::StbDecoded(e.png).rgba, expected);
      }
    }
  }
}

// A decoded picture is marked opaque (sparing the texture store its scan)
// only when every alpha is 255: always for a kind without alpha or a
// transparent colour; for 8-bit RGBA where the processor lets the decoder
// scan (AVX2), whichever pixel is the see-through one (the first, the
// ends of the first and second steps of 1,024 bytes, the pixels after the
// last whole step of 64 bytes).
TEST(ImageCodec, APictureIsMarkedOpaqueOnlyWhenEveryAlphaIs255) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  const bool scans = __builtin_cpu_supports("avx2");
#else
  const bool scans = false;
#endif
  auto decoded = [](const std::string& png) {
    Image out;
    std::string why;
    EXPECT_TRUE(DecodeImage(png, out, &why)) << why;
    return out;
  };
  auto file = [](const test::PngHeader& h, const std::vector<std::uint32_t>& samples,
                 const std::string& before = "") {
    return test::PngFile(h, test::Deflated(test::Scanlines(h, samples)), 1 << 20, before);
  };
  const std::string palette = test::PngChunk("PLTE", std::string("\x10\x20\x30\x40\x50\x60", 6));
  const std::string key = test::PngChunk("tRNS", std::string("\0\x50", 2));
  const struct {
    const char* name;
    std::string png;
    bool opaque;
  } kinds[] = {
      {"grey", file({2, 1, 8, 0, 0}, {0x50, 0x51}), true},
      {"grey with a transparent grey", file({2, 1, 8, 0, 0}, {0x50, 0x51}, key), false},
      {"RGB", file({1, 1, 8, 2, 0}, {1, 2, 3}), true},
      {"palette", file({2, 1, 8, 3, 0}, {0, 1}, palette), true},
      {"palette with alphas",
       file({2, 1, 8, 3, 0}, {0, 1}, palette + test::PngChunk("tRNS", "\xff")), false},
      {"grey and alpha, all 255", file({1, 1, 8, 4, 0}, {9, 255}), false},  // not scanned
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(decoded(k.png).opaque, k.opaque);
  }
  constexpr std::uint32_t kW = 300;  // 1,200 bytes a row
  std::vector<std::uint32_t> samples;
  for (std::uint32_t i = 0; i < kW * 2; ++i) samples.insert(samples.end(), {i & 255, 7, 9, 255});
  EXPECT_EQ(decoded(file({kW, 2, 8, 6, 0}, samples)).opaque, scans);
  for (const std::uint32_t at : {0u, 255u, 256u, 511u, 512u, 591u, 592u, 599u}) {
    SCOPED_TRACE(at);
    std::vector<std::uint32_t> glass = samples;
    glass[at * 4 + 3] = 254;
    const Image out = decoded(file({kW, 2, 8, 6, 0}, glass));
    EXPECT_FALSE(out.opaque);
    EXPECT_EQ(out.rgba[at * 4 + 3], 254);
  }
}

TEST(ImageCodec, EveryShippedImageDecodesAsStbImageDecodesIt) {
  // Compressed by the art tools with their own Huffman codes, the long
  // ones among them, and every filter.
  int checked = 0;
  for (const char* folder : {"/images", "/icons"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ROPEWICK_ASSETS_DIR) + folder)) {
      if (entry.path().extension() != ".png") continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const Image reference = test::StbDecoded(bytes.str());
      // Without this, two empty pictures would compare as equal.
      ASSERT_FALSE(reference.Empty());
      Image out;
      ASSERT_TRUE(DecodeImage(bytes.str(), out));
      EXPECT_EQ(out.width, reference.width);
      EXPECT_EQ(out.height, reference.height);
      EXPECT_TRUE(out.rgba == reference.rgba);
      ++checked;
    }
  }
  // Guards against a pass that compared nothing, as when the folders hold no PNG files.
  EXPECT_GT(checked, 50);
}

TEST(ImageCodec, BrokenImageDataIsRefusedWithAReason) {
  // 4 x 2 RGBA: 2 rows of a filter byte and 16 bytes.
  const std::string rows =
      std::string(1, '\0') + std::string(16, 'x') + std::string(1, '\0') + std::string(16, 'y');
  const std::string good = test::Deflated(rows);
  std::string bad_filter = rows;
  bad_filter[17] = 5;
  std::string bad_length = test::StoredZlib(rows, 1000);
  bad_length[5] ^= 1;  // the stored block's inverted length
  const std::vector<Refusal> cases = {
      {"not a zlib stream", test::PngWithZlib(4, 2, 6, "\x78\x02" + good.substr(2)), "zlib"},
      {"cut in half", test::PngWithZlib(4, 2, 6, good.substr(0, good.size() / 2)), "cut short"},
      {"a stored block's lengths disagree", test::PngWithZlib(4, 2, 6, bad_length), "length"},
      {"a row of filter type 5", test::PngWithZlib(4, 2, 6, test::Deflated(bad_filter)), "filter"},
      {"one row fewer than the picture",
       test::PngWithZlib(4, 2, 6, test::Deflated(rows.substr(17))), "short"},
      // Fixed codes: a match of 3 (code 257) 1 back (distance code 0) at the start.
      {"a match before the first byte",
       test::PngWithZlib(4, 2, 6,
                         test::DeflateBits().Put(1, 1).Put(1, 2).Code(1, 7).Code(0, 5).Zlib()),
       "distance"},
      // Fixed codes: literal/length symbol 286 (11000110), which stands for nothing.
      {"a length code that stands for nothing",
       test::PngWithZlib(4, 2, 6, test::DeflateBits().Put(1, 1).Put(1, 2).Code(0xc6, 8).Zlib()),
       "code"},
      {"a block of type 3",
       test::PngWithZlib(4, 2, 6, test::DeflateBits().Put(1, 1).Put(3, 2).Zlib()), "type"},
      // Dynamic codes whose code length code gives four codes of length 1.
      {"an over-subscribed code",
       test::PngWithZlib(4, 2, 6,
                         test::DeflateBits()
                             .Put(1, 1)
                             .Put(2, 2)
                             .Put(0, 5)
                             .Put(0, 5)
                             .Put(0, 4)
                             .Put(1, 3)
                             .Put(1, 3)
                             .Put(1, 3)
                             .Put(1, 3)
                             .Zlib()),
       "code"},
      // Every kind of picture behind the same bound on the data, and a
      // chunk's stated length is checked against the file before use.
      {"grey data beyond its picture", test::PngWithZlib(4, 2, 0, test::Deflated(rows)),
       "inflates past the 10 bytes"},
      {"a grey file claiming a chunk of 1 GiB",
       test::PngWithZlib(4, 2, 0, "").substr(0, 33) + std::string("\x40\0\0\0IDATxyz", 11),
       "cut short"},
  };
  ExpectRefused(cases);
  Image out;
  EXPECT_TRUE(DecodeImage(test::PngWithZlib(4, 2, 6, good), out));
  EXPECT_TRUE(DecodeImage(
      test::PngWithZlib(8, 2, 0, test::Deflated(rows.substr(0, 9) + rows.substr(17, 9))), out));
  EXPECT_EQ(out.width, 8);
}

// A chunk's CRC is right or refused at every length, across the sizes
// where the checksum takes 16 bytes a step (32 bytes of type and body and
// more) and the bytes left after them: a text chunk of each length is
// read past, and one byte of it changed anywhere (the first, the end of
// the first step of 16, the last step, the bytes after it) refuses the
// file.
TEST(ImageCodec, EveryChunkLengthHasItsCrcChecked) {
  const std::string rows = std::string(1, '\0') + std::string(16, 'x');
  for (std::size_t length = 0; length <= 100; ++length) {
    std::string body;
    for (std::size_t i = 0; i < length; ++i) body.push_back(static_cast<char>(i * 37 + length));
    const std::string text = test::PngChunk("tEXt", body);
    const std::string png = test::PngWithZlib(4, 1, 6, test::Deflated(rows), 1 << 20, text);
    SCOPED_TRACE(length);
    Image out;
    std::string why;
    EXPECT_TRUE(DecodeImage(png, out, &why)) << why;
    const std::size_t type = png.find("tEXt");
    const std::size_t covered = 4 + length;  // type and body
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{15}, std::size_t{16},
                                 covered / 2, covered - 17, covered - 16, covered - 1}) {
      if (at >= covered) continue;
      std::string broken = png;
      broken[type + at] ^= (at < 4 ? 0x20 : 0x01);  // a type stays four letters
      EXPECT_FALSE(DecodeImage(broken, out, &why)) << "byte " << at;
      EXPECT_NE(why.find("CRC"), std::string::npos) << "byte " << at << ": " << why;
    }
  }
}

// What a careful decoder checks beyond the image data's own structure:
// each refuses the file, with a reason that says which check.
TEST(ImageCodec, ChecksumsChunkOrderAndPaletteIndexesAreChecked) {
  const std::string rows =
      std::string(1, '\0') + std::string(16, 'x') + std::string(1, '\0') + std::string(16, 'y');
  const std::string good = test::PngWithZlib(4, 2, 6, test::Deflated(rows));
  // The file with one byte of its chunk `type` changed (the byte at `at`
  // counted from the chunk's length field).
  auto flipped = [&good](const char* type, std::size_t at) {
    std::string png = good;
    png[png.find(type) - 4 + at] ^= 0x10;
    return png;
  };
  std::string adler = test::Deflated(rows);
  adler.back() ^= 1;
  const std::string palette = test::PngChunk("PLTE", std::string(6, '\x40'));  // two entries
  const test::PngHeader indexed{2, 1, 8, 3, 0};
  const std::vector<Refusal> cases = {
      {"a wrong Adler-32", test::PngWithZlib(4, 2, 6, adler), "Adler-32"},
      {"a wrong CRC on the header", flipped("IHDR", 4 + 4 + 13), "CRC) on its IHDR"},
      {"a byte of the image data changed", flipped("IDAT", 8 + 3), "CRC) on its IDAT"},
      {"a wrong CRC on the end chunk", flipped("IEND", 8), "CRC) on its IEND"},
      {"a wrong CRC on a text chunk",
       [&] {
         std::string png =
             test::PngWithZlib(4, 2, 6, test::Deflated(rows), 1 << 20, test::PngChunk("tEXt", "a"));
         png[png.find("tEXt") + 5] ^= 1;
         return png;
       }(),
       "CRC) on its tEXt"},
      {"bytes after the zlib stream", test::PngWithZlib(4, 2, 6, test::Deflated(rows) + "x"),
       "after the end of the stream"},
      {"a palette index past the palette",
       test::PngFile(indexed, test::Deflated(std::string("\0\1\2", 3)), 1 << 20, palette),
       "palette index past the palette"},
      {"a palette picture without a palette",
       test::PngFile(indexed, test::Deflated(std::string("\0\1\1", 3))), "without its palette"},
      {"a transparent grey of the wrong size",
       test::PngWithZlib(4, 2, 0, test::Deflated(rows.substr(0, 5) + rows.substr(17, 5)), 1 << 20,
                         test::PngChunk("tRNS", "\1")),
       "transparency chunk of the wrong size"},
      {"image data split by another chunk",
       [&] {
         const std::string z = test::Deflated(rows);
         return test::PngFile({4, 2, 8, 6, 0}, z.substr(0, 5), 1 << 20, "",
                              test::PngChunk("tEXt", "a") + test::PngChunk("IDAT", z.substr(5)));
       }(),
       "other chunks between them"},
      {"an unknown critical chunk",
       test::PngWithZlib(4, 2, 6, test::Deflated(rows), 1 << 20, test::PngChunk("QUUX", "")),
       "unknown critical chunk QUUX"},
      {"a 2-bit RGB picture", test::PngFile({1, 1, 2, 2, 0}, test::Deflated(std::string(2, '\0'))),
       "colour type or bit depth"},
  };
  ExpectRefused(cases);
  Image out;
  EXPECT_TRUE(DecodeImage(good, out));
}

TEST(ImageCodec, FitWithinScalesLargePicturesDownKeepingTheirShape) {
  Image wide{1024, 512, {}};
  // One colour throughout, so any averaging has to give back exactly that colour.
  for (int i = 0; i < 1024 * 512; ++i) wide.rgba.insert(wide.rgba.end(), {200, 40, 10, 255});
  const Image fitted = FitWithin(wide, 256);
  // The longer side sets the scale: 1024 to 256 is a quarter, which takes 512 to 128.
  EXPECT_EQ(fitted.width, 256);
  EXPECT_EQ(fitted.height, 128);
  EXPECT_EQ(fitted.rgba.size(), 256u * 128u * 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(fitted.rgba.begin(), fitted.rgba.begin() + 4),
            (std::vector<std::uint8_t>{200, 40, 10, 255}));
  // A half-transparent checker averages to its colour, not toward black.
  const Image checker = FitWithin(Checker(512, 512), 256);
  EXPECT_EQ(checker.width, 256);
  const Image small = Checker(7, 5);
  // A picture already within the limit comes back unchanged and is not scaled up.
  EXPECT_EQ(FitWithin(small, 256).rgba, small.rgba);
}

}  // namespace
}  // namespace rw
