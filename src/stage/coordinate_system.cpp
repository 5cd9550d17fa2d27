#include "stage/coordinate_system.h"

float CoordinateSystem::Game_Width = 8;
float CoordinateSystem::Game_Height = 4.8f;
float CoordinateSystem::Game_DesignW = 800;
float CoordinateSystem::Game_DesignH = 480;
float CoordinateSystem::XRatio = 1;
float CoordinateSystem::YRatio = 1;
float CoordinateSystem::Clip_width = CoordinateSystem::Game_DesignW;
float CoordinateSystem::Clip_height = CoordinateSystem::Game_DesignH;

void CoordinateSystem::Reinit(float ClipW, float ClipH) {
  Clip_width = ClipW;
  Clip_height = ClipH;
  XRatio = Game_DesignW / ClipW;
  YRatio = Game_DesignH / ClipH;
}

void CoordinateSystem::ResetStatics() {
  Game_Width = 8;
  Game_Height = 4.8f;
  Game_DesignW = 800;
  Game_DesignH = 480;
  XRatio = 1;
  YRatio = 1;
  Clip_width = Game_DesignW;
  Clip_height = Game_DesignH;
}
