// The pixel density of start-up images, from the size of the drawing surface.

#include "platform/density.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

TEST(DensityTest, SurfaceSizeGivesOneTwoOrThree) {
  struct Case {
    double width, height;
    int density;
  } cases[] = {
      {800, 480, 1},   {400, 240, 1},
      {844, 390, 1},  // a phone's points: no more than the stage
      {1600, 960, 2},  {1950, 1170, 3},
      {2532, 1170, 3},  // the stage on a phone of 3 pixels a point
      {1920, 1080, 3}, {1366, 768, 2},
      {1601, 961, 2},  // a hair over 2x is still 2x
      {8000, 4800, 3}, {0, 0, 1},
      {-5, 100, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DensityFor(c.width, c.height), c.density) << c.width << " x " << c.height;
  SetTextureDensity(7);
  EXPECT_EQ(TextureDensity(), 3);
  SetTextureDensity(1);
  EXPECT_EQ(TextureDensity(), 1);
}

}  // namespace
}  // namespace rw
