#include "platform/density.h"

#include <algorithm>
#include <cmath>

namespace rw {
namespace {

int g_density = 1;

}  // namespace

int DensityFor(double width, double height) {
  const double scale = std::min(width / 800, height / 480);
  if (!(scale > 1)) return 1;
  // A hair over a whole density (rounding of the surface size) stays at it.
  return static_cast<int>(std::clamp(std::ceil(scale - 0.02), 1.0, 3.0));
}

int TextureDensity() {
  return g_density;
}

void SetTextureDensity(int density) {
  g_density = std::clamp(density, 1, 3);
}

}  // namespace rw
