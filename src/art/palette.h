/*
 * Holds the shared colours, button colour pairs and small helpers from which the art recipes are
 * put together. The colours are made by calls to Hex when the program starts, not by the compiler,
 * so they are meant to be read from functions that run later, as the recipe painters do, and not
 * from the initialisers of other global objects.
 */
#pragma once
// The colours of the game's art (docs/ART.md) and the helpers every recipe
// uses.

#include <numbers>

#include "art/canvas.h"

namespace art {

inline constexpr float kTau = 2 * std::numbers::pi_v<float>;

// The palette (docs/ART.md).
inline const Rgba kSkyTop = Hex(0x2b6797), kSkyBottom = Hex(0x72b6d8);
inline const Rgba kFarHill = Hex(0x5597bf), kNearHill = Hex(0x3f82ad);
inline const Rgba kCloud = Hex(0xb4d9ee);
inline const Rgba kGrass = Hex(0x5cb85c), kGrassDark = Hex(0x3d9448), kGrassLight = Hex(0x7ccc6a);
inline const Rgba kSoil = Hex(0x8c5a3a), kSoilDark = Hex(0x6b4128), kSoilLight = Hex(0xa4714c);
inline const Rgba kSlate = Hex(0x56617c), kSlateDark = Hex(0x3a4259), kSlateLight = Hex(0x7c87a3);
inline const Rgba kAnchor = Hex(0xf6b93b), kAnchorEdge = Hex(0x7a4a10),
                  kAnchorLight = Hex(0xffe08a);
inline const Rgba kInk = Hex(0x1f2a36), kCream = Hex(0xfdf6e9), kWhite = Hex(0xffffff);
inline const Rgba kSkin = Hex(0xffd8a8), kCheek = Hex(0xf59a8c);

// The two tones of a raised button: face on top, edge for the darker rim that shows below it.
struct ButtonColours {
  Rgba face, edge;
};
inline const ButtonColours kOrange{Hex(0xf39c32), Hex(0xc0701b)};
inline const ButtonColours kPurple{Hex(0x8e6bd1), Hex(0x6848a8)};
inline const ButtonColours kTeal{Hex(0x26a69a), Hex(0x1a7a71)};
inline const ButtonColours kBlue{Hex(0x3d8fd6), Hex(0x2a67a3)};
inline const ButtonColours kGreen{Hex(0x4cb963), Hex(0x33894a)};
inline const ButtonColours kGrey{Hex(0x8a97a8), Hex(0x66727f)};
inline const ButtonColours kFacebook{Hex(0x3b5b9a), Hex(0x2a4172)};

inline float F(int v) {
  return static_cast<float>(v);
}

// With the default outline_px of 0 the outline colour is still filled in but given no width. The
// one pixel of padding is the same for every style made here.
inline rw::TextStyle Style(float height, Rgba colour, int outline_px = 0, Rgba outline = kInk) {
  rw::TextStyle s;
  s.pixel_height = height;
  s.color = {colour.r, colour.g, colour.b, colour.a};
  s.outline = {outline.r, outline.g, outline.b, outline.a};
  s.outline_px = outline_px;
  s.padding = 1;
  return s;
}

}  // namespace art
