/*
 * Holds the stage measurements shared by the coordinate conversions: Reinit replaces the visible
 * size and its ratios, and ResetStatics puts back the values held by kCoordinateStartValues.
 */
#include "stage/coordinate_system.h"

#include "engine/static_defaults.h"

float CoordinateSystem::Game_Width = 8;
float CoordinateSystem::Game_Height = 4.8f;
float CoordinateSystem::Game_DesignW = 800;
float CoordinateSystem::Game_DesignH = 480;
float CoordinateSystem::XRatio = 1;
float CoordinateSystem::YRatio = 1;
float CoordinateSystem::Clip_width = CoordinateSystem::Game_DesignW;
float CoordinateSystem::Clip_height = CoordinateSystem::Game_DesignH;

const rw::StaticDefaults kCoordinateStartValues(
    CoordinateSystem::Game_Width, CoordinateSystem::Game_Height, CoordinateSystem::Game_DesignW,
    CoordinateSystem::Game_DesignH, CoordinateSystem::XRatio, CoordinateSystem::YRatio,
    CoordinateSystem::Clip_width, CoordinateSystem::Clip_height);

void CoordinateSystem::Reinit(float ClipW, float ClipH) {
  Clip_width = ClipW;
  Clip_height = ClipH;
  // A visible width of 1000 gives 800 / 1000 = 0.8, so DesignToRealX(100) returns 80; neither size
  // may be 0.
  XRatio = Game_DesignW / ClipW;
  YRatio = Game_DesignH / ClipH;
}

void CoordinateSystem::ResetStatics() {
  kCoordinateStartValues.Restore();
}
