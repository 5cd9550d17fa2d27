#include "platform/image_codec.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace rw
