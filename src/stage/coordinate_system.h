#pragma once
// The stage and its two coordinate spaces.
//   design units: 800 x 480 stage, origin top-left, y down, rotation
//                 degrees clockwise; all game logic works in these.
//   world units:  origin at the stage centre, y up; 1 world unit = 100
//                 design units.
// A design point (x, y) lands at world ((x - 400) / 100, (240 - y) / 100).

#include "engine/behaviour.h"

class CoordinateSystem : public rw::Behaviour {
 public:
  static float Game_Width;    // stage width, world units
  static float Game_Height;   // stage height, world units
  static float Game_DesignW;  // stage width, design units
  static float Game_DesignH;  // stage height, design units
  static float XRatio;        // Game_DesignW / Clip_width after Reinit
  static float YRatio;        // Game_DesignH / Clip_height after Reinit
  static float Clip_width;    // visible width, design units
  static float Clip_height;   // visible height, design units

  // Design x measured from the stage centre (still design units).
  static float FlashXToWorldX(float x) { return x - Game_DesignW * 0.5f; }
  // Design y measured upward from the stage centre (still design units).
  static float FlashYToWorldY(float y) { return Game_DesignH * 0.5f - y; }
  // Back to design x; pass a world x multiplied by 100.
  static float WorldXToFlashX(float x) { return Game_DesignW * 0.5f + x; }
  // Back to design y; pass a world y multiplied by 100.
  static float WorldYToFlashY(float y) { return Game_DesignH * 0.5f - y; }
  // Centred design units to world units.
  static float getRealPos(float v) { return v / 100; }
  // Records the visible size in design units and the ratios to it.
  static void Reinit(float ClipW, float ClipH);
  static float DesignToRealX(float dX) { return XRatio * dX; }
  static float DesignToRealY(float dY) { return YRatio * dY; }

  // Puts every static back as at load.
  static void ResetStatics();
};
