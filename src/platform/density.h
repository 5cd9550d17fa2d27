#pragma once
// The pixel density of the screen the game draws on: device pixels per
// design unit (the stage is 800 x 480 units), rounded up to 1, 2 or 3.
// Images the game makes at start-up (texts, digits) are made at this
// density, so that they stay sharp on a phone or a full-screen window; the
// painted images of the assets folder are one texel per unit.

namespace rw {

// The density for a drawing surface of width x height pixels showing the
// whole stage (letterboxed): 1 for 800 x 480 or less, 3 at most.
int DensityFor(double width, double height);
int TextureDensity();
// Set once at start-up, before the game makes its images.
void SetTextureDensity(int density);

}  // namespace rw
