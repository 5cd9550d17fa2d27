// The outline filler: each pixel's covered area, exactly for straight
// edges, within the flattening's tolerance for curves.

#include "platform/outline_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace rw {
namespace {

using P = OutlineFill::Point;

// The modulo closes the contour: with four points the last edge runs from point 3 back to point 0.
// With no points the loop never runs, so there is no division by zero.
void Polygon(OutlineFill& fill, const std::vector<P>& points) {
  for (std::size_t i = 0; i < points.size(); ++i)
    fill.Line(points[i], points[(i + 1) % points.size()]);
}

// The corners run along the y0 side first, then towards y1. Rectangles made this way all wind
// alike if x0 < x1 and y0 < y1, so a hole needs Reversed().
std::vector<P> Rect(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Widens before the arithmetic, so that products and sums of coordinates are formed in double and
// the expected areas carry little rounding of their own.
double D(float v) {
  return static_cast<double>(v);
}

// Works on its own copy. Polygon() then draws the same edges, each in the opposite direction.
std::vector<P> Reversed(std::vector<P> points) {
  return {points.rbegin(), points.rend()};
}

TEST(OutlineFillTest, StraightEdgesCoverEachPixelByItsArea) {
  struct Case {
    const char* name;
    int width, height;
    // All contours of a case go into one filler, so they act on each other: the same winding
    // merges, the opposite one cuts a hole.
    std::vector<std::vector<P>> contours;
    std::vector<float> want;  // row by row
  };
  // The shares follow by hand. The square on pixel centres covers 0.5 * 0.5 = 0.25 of a corner
  // pixel. Under the shallow edge the height falls from 1 to 3/4 across the first pixel, which
  // averages 7/8. Where two squares overlap, the sum of 2 must still count as 1. The rectangle
  // from -5 to 1.5 has its left edge outside the picture, and that edge must still count or the
  // first pixel would not be full.
  const std::vector<Case> cases = {
      {"a square on pixel centres",
       3,
       3,
       {Rect(0.5f, 0.5f, 2.5f, 2.5f)},
       {0.25f, 0.5f, 0.25f, 0.5f, 1, 0.5f, 0.25f, 0.5f, 0.25f}},
      {"the same wound the other way",
       3,
       3,
       {Reversed(Rect(0.5f, 0.5f, 2.5f, 2.5f))},
       {0.25f, 0.5f, 0.25f, 0.5f, 1, 0.5f, 0.25f, 0.5f, 0.25f}},
      {"a diagonal edge across two pixels", 2, 2, {{{0, 0}, {2, 0}, {0, 2}}}, {1, 0.5f, 0.5f, 0}},
      {"a shallow edge across four pixels",
       4,
       1,
       {{{0, 0}, {4, 0}, {0, 1}}},
       {7 / 8.0f, 5 / 8.0f, 3 / 8.0f, 1 / 8.0f}},
      {"a hole wound the other way",
       4,
       1,
       {Rect(0, 0, 4, 1), Reversed(Rect(1, 0, 3, 1))},
       {1, 0, 0, 1}},
      {"two squares over each other cover once",
       2,
       1,
       {Rect(0, 0, 2, 1), Rect(0.5f, 0, 2, 1)},
       {1, 1}},
      {"what lies left of the picture covers the pixels to its right",
       3,
       1,
       {Rect(-5, 0, 1.5f, 1)},
       {1, 0.5f, 0}},
      {"above, below and right of it, nothing",
       2,
       2,
       {Rect(-1, -3, 3, -1), Rect(-1, 3, 3, 5), Rect(2, 0, 9, 2)},
       {0, 0, 0, 0}},
      {"an edge cut by the picture's top and bottom",
       1,
       2,
       {{{0, -1}, {1, -1}, {1, 3}, {0, 3}}},
       {1, 1}},
  };
  for (const Case& c : cases) {
    // A new filler for each case, so no edges carry over; Coverage() is read once all contours are
    // in.
    OutlineFill fill(c.width, c.height);
    for (const auto& contour : c.contours) Polygon(fill, contour);
    const std::vector<float> got = fill.Coverage();
    // The loop below indexes both vectors by the size of the first, so a mismatch has to end the
    // test.
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.want[i], 1e-5) << c.name << ", pixel " << i;
  }
}

// Any simple polygon: the coverage sums to its area, and no pixel is
// covered more than fully. Star-shaped ones around a centre are simple.
TEST(OutlineFillTest, CoverageSumsToTheAreaOfAnyPolygon) {
  // The fixed seed repeats the same sequence on each run, so a reported round can be found again.
  std::mt19937 random(11);
  // A radius of at most 14 around (16.3, 15.7) stays within 2.3 to 30.3 across and 1.7 to 29.7
  // down. Nothing is cut off by the 33 x 32 picture, which the comparison with the whole area
  // relies on.
  std::uniform_real_distribution<float> radius(0.5f, 14.0f);
  for (int round = 0; round < 200; ++round) {
    const int corners = 3 + round % 9;
    std::vector<P> points;
    double area = 0;
    for (int i = 0; i < corners; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
      const float r = radius(random);
      points.push_back({16.3f + r * std::cos(angle), 15.7f + r * std::sin(angle)});
    }
    // The shoelace sum: half the cross product of each edge's ends. For a unit square from the
    // origin the four terms are 0, 1/2, 1/2 and 0.
    for (std::size_t i = 0; i < points.size(); ++i) {
      const P& a = points[i];
      const P& b = points[(i + 1) % points.size()];
      area += (D(a.x) * D(b.y) - D(b.x) * D(a.y)) / 2;
    }
    OutlineFill fill(33, 32);
    // Odd rounds wind the other way. Corner counts repeat every 9 rounds and the winding every 2,
    // so each count from 3 to 11 is drawn both ways.
    Polygon(fill, round % 2 ? Reversed(points) : points);
    const std::vector<float> got = fill.Coverage();
    double sum = 0;
    for (float c : got) {
      ASSERT_GE(c, 0);
      ASSERT_LE(c, 1);
      sum += D(c);
    }
    // The tolerance grows with the area, and its fixed part keeps very small polygons from needing
    // an exact sum.
    EXPECT_NEAR(sum, std::fabs(area), 2e-3 * std::fabs(area) + 1e-3) << "round " << round;
  }
}

// A circle of eight quadratic arcs: the filled area is the curves' own
// (each arc adds two thirds of its control triangle to the polygon of its
// end points), not the octagon's of their ends.
TEST(OutlineFillTest, CurvesAreFollowedNotCutShort) {
  const float r = 12, cx = 16, cy = 16;
  // The tangents at an arc's two ends meet at this distance, 12 / cos(22.5 degrees), about 12.99,
  // so neighbouring arcs join without a corner.
  const float k = r / std::cos(3.14159265f / 8);  // the control points' distance
  OutlineFill fill(32, 32);
  double polygon = 0, arcs = 0;
  for (int i = 0; i < 8; ++i) {
    const float a0 = 3.14159265f / 4 * static_cast<float>(i), a1 = a0 + 3.14159265f / 4;
    const float am = (a0 + a1) / 2;
    const P from{cx + r * std::cos(a0), cy + r * std::sin(a0)};
    const P to{cx + r * std::cos(a1), cy + r * std::sin(a1)};
    const P control{cx + k * std::cos(am), cy + k * std::sin(am)};
    fill.Quad(from, control, to);
    polygon += (D(from.x) * D(to.y) - D(to.x) * D(from.y)) / 2;
    // The cross product is positive because the control point lies outside the chord in this
    // direction of travel, so the arcs add to the octagon.
    arcs += 2.0 / 3 *
            ((D(control.x) - D(from.x)) * (D(to.y) - D(from.y)) -
             (D(to.x) - D(from.x)) * (D(control.y) - D(from.y))) /
            2;
  }
  const std::vector<float> got = fill.Coverage();
  double sum = 0;
  for (float c : got) sum += D(c);
  // The sum is about 407 + 47 = 454, so the tolerance is near 2.3, far less than the 47 that
  // chords in place of curves would lose.
  EXPECT_NEAR(sum, polygon + arcs, 0.005 * (polygon + arcs));
  EXPECT_GT(arcs, 0.05 * polygon);  // the test tells the two apart
  // Row 16, column 16 lies at the circle's middle; pixel 0 is a corner it never reaches.
  EXPECT_NEAR(got[16 * 32 + 16], 1, 1e-5);
  EXPECT_EQ(got[0], 0);
}

TEST(OutlineFillTest, DegenerateInputDrawsNothingAndNeverReachesOutside) {
  OutlineFill empty(0, 0);
  empty.Line({0, 0}, {5, 5});
  EXPECT_TRUE(empty.Coverage().empty());
  OutlineFill fill(4, 4);
  const float inf = INFINITY, nan = NAN;
  // Besides NaN and infinity, these lines bring finite values that pass a finiteness check: 1e30
  // squared overflows a float, and an edge only 1e-7 high invites division by almost nothing.
  fill.Line({nan, 0}, {1, 3});
  fill.Line({0, 0}, {inf, 3});
  fill.Line({0, -1e30f}, {1e30f, 1e30f});
  fill.Line({1e-30f, 0}, {-1e-30f, 1e-7f});
  fill.Quad({0, 0}, {1e30f, -1e30f}, {2, 4});
  fill.Quad({0, 0}, {nan, 1}, {2, 4});
  // Only the range is checked here, not a picture. A NaN in the coverage would fail too, as it
  // compares false with both bounds.
  for (float c : fill.Coverage()) {
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 1);
  }
}

}  // namespace
}  // namespace rw
