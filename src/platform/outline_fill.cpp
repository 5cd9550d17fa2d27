#include "platform/outline_fill.h"

#include <algorithm>
#include <cmath>

namespace rw {

OutlineFill::OutlineFill(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      stride_(static_cast<std::size_t>(width_) + 2),
      terms_(stride_ * static_cast<std::size_t>(height_), 0.0f) {}

void OutlineFill::Line(Point from, Point to) {
  if (from.y == to.y || !std::isfinite(from.x + from.y + to.x + to.y)) return;
  // An edge going down adds coverage to its right, one going up takes it away.
  float sign = 1;
  if (from.y > to.y) {
    std::swap(from, to);
    sign = -1;
  }
  const float top = std::max(from.y, 0.0f), bottom = std::min(to.y, static_cast<float>(height_));
  if (top >= bottom) return;
  const float span = to.y - from.y;
  auto x_at = [&](float y) { return from.x + (to.x - from.x) * ((y - from.y) / span); };
  const int first = static_cast<int>(std::floor(top));
  const int last = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)) - 1);
  for (int row = first; row <= last; ++row) {
    const float y0 = std::max(top, static_cast<float>(row));
    const float y1 = std::min(bottom, static_cast<float>(row + 1));
    if (y1 <= y0) continue;
    Row(row, x_at(y0), x_at(y1), sign * (y1 - y0));
  }
}

// The piece of an edge inside one row, from x_from to x_to, `height` of
// the row tall (signed). Each pixel's term is how much more of it is
// covered than of the pixel to its left: the piece covers the part of each
// pixel right of it, and every pixel past it fully.
void OutlineFill::Row(int row, float x_from, float x_to, float height) {
  if (!std::isfinite(x_from + x_to)) return;
  const float w = static_cast<float>(width_);
  const float left = std::clamp(std::min(x_from, x_to), 0.0f, w);
  const float right = std::clamp(std::max(x_from, x_to), 0.0f, w);
  float* t = &terms_[static_cast<std::size_t>(row) * stride_];
  const int i0 = static_cast<int>(std::floor(left));
  const int i1 = static_cast<int>(std::ceil(right)) - 1;  // the last pixel it crosses
  if (i1 <= i0) {
    // Within one pixel: covered right of its mean x.
    const float mid = (left + right) / 2 - static_cast<float>(i0);
    t[i0] += height * (1 - mid);
    t[i0 + 1] += height * mid;
    return;
  }
  // Across pixels i0..i1: the piece rises `slope` of `height` per pixel.
  const float slope = 1 / (right - left);
  const float in_first = static_cast<float>(i0 + 1) - left;  // of pixel i0, 0..1
  const float in_last = right - static_cast<float>(i1);      // of pixel i1, 0..1
  const float first = 0.5f * slope * in_first * in_first;    // pixel i0's covered area
  const float last_gap = 0.5f * slope * in_last * in_last;   // pixel i1's uncovered area
  t[i0] += height * first;
  float covered = first;  // of the pixel before, as a share of `height`
  for (int i = i0 + 1; i < i1; ++i) {
    const float now = slope * (in_first + static_cast<float>(i - i0) - 0.5f);
    t[i] += height * (now - covered);
    covered = now;
  }
  t[i1] += height * (1 - last_gap - covered);
  t[i1 + 1] += height * last_gap;
}

void OutlineFill::Quad(Point from, Point control, Point to) {
  // n lines keep within |from - 2 control + to| / (4 n^2) of the curve:
  // 1/32 of a pixel at most (and no more than 256 lines, however long).
  const float ddx = from.x - 2 * control.x + to.x, ddy = from.y - 2 * control.y + to.y;
  const float dd = std::sqrt(ddx * ddx + ddy * ddy);
  if (!std::isfinite(dd)) return;
  const int n = static_cast<int>(std::clamp(std::ceil(std::sqrt(dd * 8)), 1.0f, 256.0f));
  Point p = from;
  for (int i = 1; i <= n; ++i) {
    const float s = static_cast<float>(i) / static_cast<float>(n), r = 1 - s;
    const Point q = i == n ? to
                           : Point{r * r * from.x + 2 * r * s * control.x + s * s * to.x,
                                   r * r * from.y + 2 * r * s * control.y + s * s * to.y};
    Line(p, q);
    p = q;
  }
}

std::vector<float> OutlineFill::Coverage() const {
  std::vector<float> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const float* t = &terms_[static_cast<std::size_t>(y) * stride_];
    float* o = &out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
    float sum = 0;
    for (int x = 0; x < width_; ++x) {
      sum += t[x];
      o[x] = std::min(1.0f, std::fabs(sum));
    }
  }
  return out;
}

}  // namespace rw
