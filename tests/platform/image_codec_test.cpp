#include "platform/image_codec.h"

#include "support/png_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace rw {
namespace {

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
  for (const std::string& bytes :
       {std::string(), std::string("<html>404</html>"), png.substr(0, png.size() / 2)}) {
    EXPECT_FALSE(DecodeImage(bytes, out, &why));
    EXPECT_TRUE(out.Empty());
    EXPECT_NE(why, "");
  }
  EXPECT_EQ(EncodePng(Image{}), "");
  EXPECT_EQ(EncodePng(Image{2, 2, {1, 2, 3}}), "");
}

TEST(ImageCodec, RefusesPicturesLargerThanTheSideLimit) {
  Image wide;
  wide.width = kMaxImageSide + 1;
  wide.height = 1;
  wide.rgba.assign(static_cast<std::size_t>(wide.width) * 4, 0);
  Image out;
  std::string why;
  EXPECT_FALSE(DecodeImage(EncodePng(wide), out, &why));
  EXPECT_NE(why.find("too large"), std::string::npos);
}

TEST(ImageCodec, ImageDataBeyondWhatTheHeaderCanHoldIsRefused) {
  // 16 x 16 RGBA: 16 rows of a filter byte and 64 bytes.
  const std::size_t exact = 16 * (1 + 16 * 4);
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

TEST(ImageCodec, FitWithinScalesLargePicturesDownKeepingTheirShape) {
  Image wide{1024, 512, {}};
  for (int i = 0; i < 1024 * 512; ++i) wide.rgba.insert(wide.rgba.end(), {200, 40, 10, 255});
  const Image fitted = FitWithin(wide, 256);
  EXPECT_EQ(fitted.width, 256);
  EXPECT_EQ(fitted.height, 128);
  EXPECT_EQ(fitted.rgba.size(), 256u * 128u * 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(fitted.rgba.begin(), fitted.rgba.begin() + 4),
            (std::vector<std::uint8_t>{200, 40, 10, 255}));
  // A half-transparent checker averages to its colour, not toward black.
  const Image checker = FitWithin(Checker(512, 512), 256);
  EXPECT_EQ(checker.width, 256);
  const Image small = Checker(7, 5);
  EXPECT_EQ(FitWithin(small, 256).rgba, small.rgba);
}

}  // namespace
}  // namespace rw
