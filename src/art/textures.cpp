#include "art/textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

namespace art {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// The palette (docs/ART.md).
const Rgba kSkyTop = Hex(0x2b6797), kSkyBottom = Hex(0x72b6d8);
const Rgba kFarHill = Hex(0x5597bf), kNearHill = Hex(0x3f82ad);
const Rgba kCloud = Hex(0xb4d9ee);
const Rgba kGrass = Hex(0x5cb85c), kGrassDark = Hex(0x3d9448), kGrassLight = Hex(0x7ccc6a);
const Rgba kSoil = Hex(0x8c5a3a), kSoilDark = Hex(0x6b4128), kSoilLight = Hex(0xa4714c);
const Rgba kSlate = Hex(0x56617c), kSlateDark = Hex(0x3a4259), kSlateLight = Hex(0x7c87a3);
const Rgba kAnchor = Hex(0xf6b93b), kAnchorEdge = Hex(0x7a4a10), kAnchorLight = Hex(0xffe08a);
const Rgba kInk = Hex(0x1f2a36), kCream = Hex(0xfdf6e9), kWhite = Hex(0xffffff);
const Rgba kSkin = Hex(0xffd8a8), kCheek = Hex(0xf59a8c);

struct ButtonColours {
  Rgba face, edge;
};
const ButtonColours kOrange{Hex(0xf39c32), Hex(0xc0701b)};
const ButtonColours kPurple{Hex(0x8e6bd1), Hex(0x6848a8)};
const ButtonColours kTeal{Hex(0x26a69a), Hex(0x1a7a71)};
const ButtonColours kBlue{Hex(0x3d8fd6), Hex(0x2a67a3)};
const ButtonColours kGreen{Hex(0x4cb963), Hex(0x33894a)};
const ButtonColours kGrey{Hex(0x8a97a8), Hex(0x66727f)};
const ButtonColours kFacebook{Hex(0x3b5b9a), Hex(0x2a4172)};

float F(int v) {
  return static_cast<float>(v);
}

rw::TextStyle Style(float height, Rgba colour, int outline_px = 0, Rgba outline = kInk) {
  rw::TextStyle s;
  s.pixel_height = height;
  s.color = {colour.r, colour.g, colour.b, colour.a};
  s.outline = {outline.r, outline.g, outline.b, outline.a};
  s.outline_px = outline_px;
  s.padding = 1;
  return s;
}

// A raised flat button: soft shadow, a darker lower edge, the face and a
// white label with a shadow in the edge colour.
Canvas Button(float scale, int w, int h, ButtonColours c, const std::string& label,
              float text_height) {
  Canvas k(w, h, scale);
  const float fw = F(w), fh = F(h);
  const float radius = std::min(fh * 0.3f, 16.0f);
  k.Shadow(RoundRect(3, 6, fw - 6, fh - 8, radius), Hex(0x000000, 0.28f), 2.0f);
  k.Fill(RoundRect(2, 4, fw - 4, fh - 7, radius), c.edge);
  const Sdf face = RoundRect(2, 1, fw - 4, fh - 9, radius);
  k.Fill(face, VGradient(1, Mix(c.face, kWhite, 0.12f), fh - 8, c.face));
  if (!label.empty()) {
    const TextImage t = k.Text(label, Style(text_height, kWhite), fw - 24);
    const float cy = 1 + (fh - 9) / 2;
    k.DrawTextShadow(t, fw / 2, cy, c.edge, 0, 2);
    k.DrawText(t, fw / 2, cy);
  }
  return k;
}

// A round button face for icons.
Canvas RoundButton(float scale, int size, ButtonColours c) {
  Canvas k(size, size, scale);
  const float s = F(size), r = s / 2 - 3;
  k.Shadow(Circle(s / 2, s / 2 + 2.5f, r), Hex(0x000000, 0.28f), 2.0f);
  k.Fill(Circle(s / 2, s / 2 + 1.5f, r), c.edge);
  k.Fill(Circle(s / 2, s / 2 - 0.5f, r), VGradient(2, Mix(c.face, kWhite, 0.12f), s - 4, c.face));
  return k;
}

// Clouds: puffs of circles on a flat base, a slightly darker underside.
Sdf CloudShape(float x, float y, float w, float h) {
  Sdf s = RoundRect(x, y + h * 0.5f, w, h * 0.5f, h * 0.25f);
  s = Union(s, Circle(x + w * 0.28f, y + h * 0.55f, h * 0.36f));
  s = Union(s, Circle(x + w * 0.5f, y + h * 0.42f, h * 0.42f));
  s = Union(s, Circle(x + w * 0.72f, y + h * 0.58f, h * 0.3f));
  return s;
}

void PaintCloud(Canvas& k, float x, float y, float w, float h, float opacity) {
  const Sdf s = CloudShape(x, y, w, h);
  k.Fill(s, WithAlpha(Mix(kCloud, kSkyBottom, 0.35f), opacity));
  k.Fill(Shift(s, 0, -h * 0.08f), WithAlpha(kCloud, opacity));
}

Canvas Sky() {
  Canvas k(800, 480);
  k.Fill(RoundRect(-10, -10, 820, 500, 0), VGradient(0, kSkyTop, 400, kSkyBottom));
  // A soft sun glow behind everything, off the score's corner.
  k.Shadow(Circle(560, 150, 40), Hex(0xfff0c8, 0.25f), 50);
  k.Fill(Circle(560, 150, 30), Hex(0xeee4c4));
  PaintCloud(k, 90, 90, 150, 56, 0.55f);
  PaintCloud(k, 380, 50, 110, 42, 0.45f);
  PaintCloud(k, 650, 110, 130, 50, 0.5f);
  k.Fill(Below([](float x) {
           return 320 + 22 * std::sin(x * kTau / 400 + 1.0f) + 10 * std::sin(x * kTau / 160 + 0.3f);
         }),
         VGradient(280, Mix(kFarHill, kSkyBottom, 0.2f), 480, kFarHill));
  // Far buildings on the far hills.
  const float towers[][3] = {
      {120, 40, 90}, {168, 28, 62}, {560, 36, 80}, {602, 24, 54}, {690, 30, 70}};
  for (const auto& t : towers) {
    const float base = 330 + 22 * std::sin(t[0] * kTau / 400 + 1.0f);
    k.Fill(RoundRect(t[0], base - t[2], t[1], t[2] + 40, 3), Mix(kFarHill, kNearHill, 0.45f));
    for (float wy = base - t[2] + 10; wy < base - 8; wy += 16)
      for (float wx = t[0] + 7; wx < t[0] + t[1] - 8; wx += 12)
        k.Fill(RoundRect(wx, wy, 5, 7, 1), Mix(kFarHill, kSkyBottom, 0.6f));
  }
  k.Fill(Below([](float x) {
           // Whole waves over the 800 units of a segment, so that neighbours join.
           return 380 + 26 * std::sin(x * kTau / 800 + 2.0f) + 9 * std::sin(x * kTau / 200 + 1.1f);
         }),
         VGradient(340, kNearHill, 480, Mix(kNearHill, kSkyTop, 0.25f)));
  return k;
}

Canvas CloudTexture(int w, int h) {
  Canvas k(w, h);
  PaintCloud(k, 2, 2, F(w) - 4, F(h) - 4, 1.0f);
  return k;
}

Canvas Hill() {
  Canvas k(260, 110);
  const Sdf hill = Intersect(Ellipse(130, 112, 128, 108), RoundRect(-10, 0, 280, 110, 0));
  k.Fill(hill, VGradient(0, Mix(kNearHill, kSkyBottom, 0.15f), 110, kNearHill));
  k.Fill(Intersect(hill, Ellipse(100, 60, 40, 22)), Hex(0xffffff, 0.06f));
  return k;
}

Canvas Tree() {
  Canvas k(48, 84);
  k.Fill(RoundRect(20, 44, 8, 40, 2), kSoilDark);
  const Sdf crown = Union(Circle(24, 28, 20), Union(Circle(14, 40, 12), Circle(34, 40, 12)));
  k.Fill(crown, kGrassDark);
  k.Fill(Intersect(crown, Circle(19, 22, 11)), Hex(0xffffff, 0.1f));
  return k;
}

Canvas Pine() {
  Canvas k(40, 90);
  k.Fill(RoundRect(17, 70, 6, 20, 1), kSoilDark);
  for (int i = 0; i < 3; ++i) {
    const float top = 2 + F(i) * 20, half = 10 + F(i) * 4.5f;
    k.Fill(Polygon({20, top, 20 + half, top + 34, 20 - half, top + 34}),
           Mix(kGrassDark, kNearHill, 0.15f * F(2 - i)));
  }
  return k;
}

Canvas Bush() {
  Canvas k(64, 28);
  const Sdf bush =
      Intersect(Union(Circle(18, 20, 13), Union(Circle(34, 14, 14), Circle(49, 20, 12))),
                RoundRect(-5, -5, 74, 33, 0));
  k.Fill(bush, kGrass);
  k.Fill(Intersect(bush, Circle(30, 9, 9)), Hex(0xffffff, 0.12f));
  return k;
}

Canvas House() {
  Canvas k(80, 100);
  const Rgba wall = Mix(kNearHill, kSlate, 0.35f), roof = Mix(kSlateDark, kNearHill, 0.3f);
  k.Fill(RoundRect(8, 40, 64, 60, 2), wall);
  k.Fill(Polygon({2, 44, 40, 8, 78, 44}), roof);
  k.Fill(RoundRect(54, 14, 10, 24, 1), roof);
  for (float wy : {52.0f, 74.0f})
    for (float wx : {18.0f, 48.0f}) k.Fill(RoundRect(wx, wy, 14, 12, 2), Hex(0xf6dc8e, 0.9f));
  k.Fill(RoundRect(33, 78, 14, 22, 2), kSlateDark);
  return k;
}

// Grass on soil, tiling every 100 pixels from left to right.
Canvas Ground(int h) {
  Canvas k(100, h);
  const float fh = F(h);
  k.Fill(RoundRect(-5, 0, 110, fh + 5, 0), VGradient(10, kSoil, fh, kSoilDark));
  // Pebbles, each also drawn one tile over so the pattern wraps.
  const float pebbles[][3] = {{14, 22, 3.5f}, {47, 30, 2.5f}, {72, 20, 3},
                              {90, 33, 2},    {30, 55, 3},    {64, 62, 4},
                              {8, 78, 2.5f},  {84, 86, 3.5f}, {45, 90, 2}};
  for (const auto& p : pebbles) {
    if (p[1] + p[2] > fh - 2) continue;
    for (float dx : {-100.0f, 0.0f, 100.0f}) {
      k.Fill(Ellipse(p[0] + dx, p[1], p[2] * 1.4f, p[2]), kSoilLight);
      k.Fill(Ellipse(p[0] + dx, p[1] + p[2] * 0.35f, p[2] * 1.2f, p[2] * 0.6f),
             WithAlpha(kSoilDark, 0.5f));
    }
  }
  // Grass with a wavy lower edge (period 25 divides the tile).
  auto edge = [](float x) { return 11 + 2.5f * std::sin(x * kTau / 25); };
  k.Fill(Subtract(RoundRect(-5, -5, 110, 30, 0), Below([&](float x) { return edge(x) + 2; })),
         kGrassDark);
  k.Fill(Subtract(RoundRect(-5, -5, 110, 30, 0), Below(edge)), kGrass);
  k.Fill(RoundRect(-5, 0, 110, 3, 0), kGrassLight);
  return k;
}

// Soil or slate that tiles in both directions, to fill big blocks below a
// ground row or above a ceiling row.
Canvas Fill100(Rgba base, Rgba dark, Rgba light, bool pebbles) {
  Canvas k(100, 100);
  k.Fill(RoundRect(-5, -5, 110, 110, 0), base);
  const float spots[][3] = {{14, 18, 3.5f}, {47, 34, 2.5f}, {78, 12, 3},
                            {90, 52, 2},    {28, 60, 3},    {64, 74, 4},
                            {8, 88, 2.5f},  {86, 94, 3.5f}, {45, 98, 2}};
  for (const auto& p : spots)
    for (float dx : {-100.0f, 0.0f, 100.0f})
      for (float dy : {-100.0f, 0.0f, 100.0f}) {
        if (pebbles) {
          k.Fill(Ellipse(p[0] + dx, p[1] + dy, p[2] * 1.4f, p[2]), light);
          k.Fill(Ellipse(p[0] + dx, p[1] + dy + p[2] * 0.35f, p[2] * 1.2f, p[2] * 0.6f),
                 WithAlpha(dark, 0.5f));
        } else {
          k.Fill(Circle(p[0] + dx, p[1] + dy, p[2] * 0.9f), WithAlpha(dark, 0.45f));
        }
      }
  if (!pebbles)
    for (float y : {0.0f, 50.0f, 100.0f}) k.Fill(RoundRect(-5, y - 1, 110, 2, 0), dark);
  return k;
}

// Slate beam: seams every 50, rivets, a lit lower edge.
Canvas Ceiling() {
  Canvas k(100, 30);
  k.Fill(RoundRect(-5, -5, 110, 40, 0), VGradient(0, kSlateDark, 30, kSlate));
  k.Fill(RoundRect(-5, 25, 110, 5, 0), kSlateLight);
  k.Fill(RoundRect(-5, 24, 110, 1.5f, 0), kSlateDark);
  for (float x : {0.0f, 50.0f, 100.0f}) k.Fill(RoundRect(x - 1, 0, 2, 24, 0), kSlateDark);
  for (float x : {25.0f, 75.0f}) {
    k.Fill(Circle(x, 12.5f, 3.2f), kSlateDark);
    k.Fill(Circle(x - 0.6f, 11.9f, 2.2f), kSlateLight);
  }
  return k;
}

Canvas Pillar() {
  Canvas k(40, 100);
  k.Fill(RoundRect(0, -5, 40, 110, 0), kSlate);
  k.Fill(RoundRect(0, -5, 5, 110, 0), kSlateLight);
  k.Fill(RoundRect(35, -5, 5, 110, 0), kSlateDark);
  for (float y : {0.0f, 50.0f, 100.0f}) k.Fill(RoundRect(0, y - 1, 40, 2, 0), kSlateDark);
  for (float y : {25.0f, 75.0f}) {
    k.Fill(Circle(20, y, 3.2f), kSlateDark);
    k.Fill(Circle(19.4f, y - 0.6f, 2.2f), kSlateLight);
  }
  return k;
}

Canvas Ledge() {
  Canvas k(100, 20);
  k.Fill(RoundRect(-5, 0, 110, 20, 0), VGradient(4, kSlate, 20, kSlateDark));
  k.Fill(RoundRect(-5, 16, 110, 4, 0), kSlateDark);
  k.Fill(RoundRect(-5, 0, 110, 6, 0), kGrass);
  k.Fill(RoundRect(-5, 0, 110, 2, 0), kGrassLight);
  k.Fill(RoundRect(-5, 6, 110, 1.5f, 0), kGrassDark);
  return k;
}

Canvas AnchorPeg() {
  Canvas k(24, 24);
  k.Fill(Circle(12, 12, 11.5f), kAnchorEdge);
  k.Fill(Circle(12, 12, 9.5f), kAnchor);
  k.Fill(Intersect(Circle(12, 12, 9.5f), Circle(9, 9, 6)), WithAlpha(kAnchorLight, 0.8f));
  k.Fill(Circle(12, 12, 3.5f), kAnchorEdge);
  return k;
}

Canvas AnchorBlock() {
  Canvas k(40, 40);
  k.Fill(RoundRect(0, 0, 40, 40, 6), kAnchorEdge);
  k.Fill(RoundRect(2.5f, 2.5f, 35, 35, 4.5f), kAnchor);
  k.Fill(RoundRect(2.5f, 2.5f, 35, 8, 4), WithAlpha(kAnchorLight, 0.7f));
  k.Fill(Ring(20, 21, 8, 2.5f), kAnchorEdge);
  k.Fill(Circle(20, 21, 3), kAnchorEdge);
  return k;
}

Canvas AnchorBar() {
  Canvas k(100, 16);
  k.Fill(RoundRect(-5, 0, 110, 16, 0), kAnchorEdge);
  // Diagonal stripes, period 20 (divides the tile).
  const Sdf stripes = [](float x, float y) {
    const float u = std::fmod(x + y + 200.0f, 20.0f);
    return (std::abs(u - 10) - 5) * 0.7071f;
  };
  k.Fill(RoundRect(-5, 2.5f, 110, 11, 0), kAnchor);
  k.Fill(Intersect(RoundRect(-5, 2.5f, 110, 11, 0), stripes), WithAlpha(kAnchorLight, 0.7f));
  return k;
}

// The head at s texels a unit of its 24-unit design (also the game icon's).
Canvas Head(float s) {
  const int side = static_cast<int>(24 * s);
  Canvas k(side, side);
  k.Fill(Circle(12 * s, 12 * s, 11.6f * s), kInk);
  k.Fill(Circle(12 * s, 12 * s, 9.6f * s), kSkin);
  // Looking right: eyes and smile towards the right side.
  k.Fill(Circle(13.6f * s, 10 * s, 1.7f * s), kInk);
  k.Fill(Circle(18.4f * s, 10 * s, 1.7f * s), kInk);
  k.Fill(Circle(10.5f * s, 14.2f * s, 1.8f * s), WithAlpha(kCheek, 0.7f));
  k.Fill(Intersect(Ring(15.8f * s, 12.6f * s, 3.8f * s, 0.85f * s),
                   RoundRect(10 * s, 13.6f * s, 14 * s, 8 * s, 0)),
         kInk);
  // A tuft of hair.
  k.Fill(Intersect(Circle(12 * s, 12 * s, 10.2f * s), Circle(8 * s, 2 * s, 8 * s)), kInk);
  return k;
}

Canvas PauseButton(float scale) {
  Canvas k = RoundButton(scale, 44, kBlue);
  k.Fill(RoundRect(14.5f, 12, 5, 17, 1.5f), kWhite);
  k.Fill(RoundRect(24.5f, 12, 5, 17, 1.5f), kWhite);
  return k;
}

// A big title: white letters, ink outline, a coloured drop.
void TitleText(Canvas& k, const std::string& text, float height, Rgba drop, float max_width) {
  const TextImage t = k.Text(text, Style(height, kWhite, 4, kInk), max_width);
  const float cx = k.design_width() / 2, cy = k.design_height() / 2 - 3;
  k.DrawTextShadow(t, cx, cy, Hex(0x000000, 0.25f), 0, 7);
  k.DrawTextShadow(t, cx, cy, drop, 0, 4);
  k.DrawText(t, cx, cy);
}

Canvas Logo(float scale) {
  Canvas k(440, 120, scale);
  // The rope: from a peg at the top left, over the word, to a hanging figure.
  const Sdf rope = Union(Segment(26, 14, 120, 8, 2),
                         Union(Segment(120, 8, 300, 12, 2), Segment(300, 12, 408, 34, 2)));
  k.Fill(Shift(rope, 0, 2), Hex(0x000000, 0.25f));
  k.Fill(Union(rope, Segment(26, 14, 26, 14, 3.5f)), kInk);
  k.Fill(rope, kWhite);
  k.Fill(Circle(26, 14, 9), kAnchorEdge);
  k.Fill(Circle(26, 14, 7), kAnchor);
  k.Fill(Circle(26, 14, 2.5f), kAnchorEdge);
  // The little figure on the rope's end.
  const Sdf body = Union(Segment(408, 34, 412, 62, 2.2f),
                         Union(Segment(412, 62, 404, 84, 2.2f), Segment(412, 62, 424, 80, 2.2f)));
  k.Fill(Union(body, Segment(410, 44, 424, 38, 2.2f)), kInk);
  k.Fill(Circle(404, 28, 8.5f), kInk);
  k.Fill(Circle(404, 28, 6.8f), kSkin);
  k.Fill(Circle(406, 27, 1.2f), kInk);
  TitleText(k, "Ropewick", 92, kOrange.face, 370);
  return k;
}

Canvas Title(float scale, const std::string& text, Rgba drop) {
  Canvas k(360, 76, scale);
  TitleText(k, text, 60, drop, 340);
  return k;
}

Canvas Digit(float scale, int d) {
  Canvas k(48, 75, scale);
  const TextImage t = k.Text(std::to_string(d), Style(66, kWhite, 4, kInk), 46);
  const float cx = 24, cy = 35;
  k.DrawTextShadow(t, cx, cy, Hex(0x000000, 0.3f), 0, 4);
  k.DrawText(t, cx, cy);
  return k;
}

Canvas PauseSurface() {
  Canvas k(32, 32);
  k.Fill(RoundRect(-2, -2, 36, 36, 0), WithAlpha(kInk, 0.6f));
  return k;
}

Canvas PauseCaption(float scale) {
  Canvas k(300, 110, scale);
  k.Shadow(RoundRect(8, 10, 284, 94, 20), Hex(0x000000, 0.35f), 4);
  k.Fill(RoundRect(6, 4, 288, 96, 20), WithAlpha(kInk, 0.92f));
  const TextImage big = k.Text("Paused", Style(50, kWhite), 250);
  k.DrawTextShadow(big, 150, 40, kBlue.edge, 0, 3);
  k.DrawText(big, 150, 40);
  const TextImage small = k.Text("tap to go on", Style(20, Hex(0xa9d4ee)), 250);
  k.DrawText(small, 150, 78);
  return k;
}

Canvas RecordWindow(float scale) {
  Canvas k(340, 130, scale);
  // Ribbon ends behind, the band in front.
  const Rgba end = kOrange.edge, band = kOrange.face;
  k.Shadow(RoundRect(42, 54, 256, 54, 6), Hex(0x000000, 0.3f), 4);
  k.Fill(Polygon({6, 62, 58, 62, 58, 112, 6, 112, 22, 87}), end);
  k.Fill(Polygon({334, 62, 282, 62, 282, 112, 334, 112, 318, 87}), end);
  k.Fill(Polygon({40, 104, 58, 112, 58, 104}), Mix(end, kInk, 0.4f));
  k.Fill(Polygon({300, 104, 282, 112, 282, 104}), Mix(end, kInk, 0.4f));
  k.Fill(RoundRect(40, 48, 260, 56, 6), band);
  k.Fill(RoundRect(40, 48, 260, 6, 3), Mix(band, kWhite, 0.25f));
  const TextImage t = k.Text("New Record!", Style(38, kWhite), 236);
  k.DrawTextShadow(t, 170, 76, end, 0, 3);
  k.DrawText(t, 170, 76);
  // Stars above the ribbon.
  const float stars[][3] = {{170, 24, 20}, {118, 32, 13}, {222, 32, 13}};
  for (const auto& s : stars) {
    k.Fill(Star(s[0], s[1] + 2, s[2], s[2] * 0.48f, 5), Hex(0x000000, 0.2f));
    k.Fill(Star(s[0], s[1], s[2] + 2.5f, s[2] * 0.48f + 1.5f, 5), kAnchorEdge);
    k.Fill(Star(s[0], s[1], s[2], s[2] * 0.48f, 5), Hex(0xffd23f));
  }
  return k;
}

// Popup slices: a 220-wide panel with an ink border, cut into the parts'
// heights; the top is the title bar, the bottom rounds the panel off.
constexpr float kBorder = 3, kRadius = 14;

Canvas PopupTop(float scale) {
  Canvas k(220, 42, scale);
  const Sdf outer = RoundRect(0, 0, 220, 42 + 40, kRadius);
  const Sdf inner = RoundRect(kBorder, kBorder, 220 - 2 * kBorder, 42 + 40, kRadius - kBorder);
  k.Fill(outer, kInk);
  k.Fill(inner, VGradient(0, Mix(kOrange.face, kWhite, 0.1f), 38, kOrange.face));
  k.Fill(RoundRect(kBorder, 38, 220 - 2 * kBorder, 4, 0), kOrange.edge);
  return k;
}

Canvas PopupBody(float scale, int h) {
  Canvas k(220, h, scale);
  k.Fill(RoundRect(0, -5, 220, F(h) + 10, 0), kInk);
  k.Fill(RoundRect(kBorder, -5, 220 - 2 * kBorder, F(h) + 10, 0), kCream);
  return k;
}

Canvas PopupBottom(float scale) {
  Canvas k(220, 40, scale);
  k.Fill(RoundRect(0, -40, 220, 80, kRadius), kInk);
  k.Fill(RoundRect(kBorder, -40, 220 - 2 * kBorder, 80 - kBorder, kRadius - kBorder), kCream);
  return k;
}

Canvas PopupText(float scale, const std::string& text, Rgba colour, Rgba shadow, bool with_shadow) {
  Canvas k(200, 30, scale);
  const TextImage t = k.Text(text, Style(24, colour), 192);
  if (with_shadow) k.DrawTextShadow(t, 100, 15, shadow, 0, 2);
  k.DrawText(t, 100, 15);
  return k;
}

Canvas Label(float scale, const std::string& text) {
  Canvas k(150, 24, scale);
  const TextImage t = k.Text(text, Style(20, kWhite), 140);
  k.DrawTextShadow(t, 75, 12, Hex(0x000000, 0.25f), 0, 2);
  k.DrawText(t, 75, 12);
  return k;
}

Canvas BannerFrame(float scale) {
  Canvas k(80, 80, scale);
  const Sdf frame = Subtract(RoundRect(2, 1, 76, 76, 16), RoundRect(8, 7, 64, 64, 11));
  k.Shadow(Shift(frame, 0, 2.5f), Hex(0x000000, 0.3f), 2);
  k.Fill(frame, kWhite);
  k.Fill(Subtract(RoundRect(2, 1, 76, 76, 16), RoundRect(3.5f, 2.5f, 73, 73, 14.5f)),
         WithAlpha(kInk, 0.5f));
  return k;
}

Canvas AppIcon(float scale) {
  Canvas k(64, 64, scale);
  k.Fill(RoundRect(0, 0, 64, 64, 12), VGradient(0, kPurple.face, 64, kBlue.face));
  k.Fill(Star(32, 34, 20, 9, 5), kAnchor);
  k.Fill(Intersect(Star(32, 34, 20, 9, 5), RoundRect(0, 0, 64, 30, 0)),
         WithAlpha(kAnchorLight, 0.6f));
  return k;
}

// A recipe painted only at one texel a unit.
TextureRecipe Flat(std::string name, std::function<Canvas()> paint) {
  return {std::move(name), [paint = std::move(paint)](float) { return paint(); }, 1};
}

std::vector<TextureRecipe> Build() {
  // What a player reads and looks at most (texts, buttons, the head) gets
  // dense variants; the backdrop, the scenery and the blocks are big, soft
  // or tiled, and stay one texel a unit.
  std::vector<TextureRecipe> all = {
      Flat("bg_sky", Sky),
      Flat("deco_cloud_a", [] { return CloudTexture(140, 56); }),
      Flat("deco_cloud_b", [] { return CloudTexture(96, 40); }),
      Flat("deco_hill", Hill),
      Flat("deco_tree", Tree),
      Flat("deco_pine", Pine),
      Flat("deco_bush", Bush),
      Flat("deco_house", House),
      Flat("block_ground", [] { return Ground(40); }),
      Flat("block_ground_deep", [] { return Ground(100); }),
      Flat("block_soil", [] { return Fill100(kSoilDark, Hex(0x4f2f1c), kSoil, true); }),
      Flat("block_ceiling", Ceiling),
      Flat("block_slate", [] { return Fill100(kSlateDark, Hex(0x2a3044), kSlate, false); }),
      Flat("block_pillar", Pillar),
      Flat("block_ledge", Ledge),
      Flat("anchor_peg", AnchorPeg),
      Flat("anchor_block", AnchorBlock),
      Flat("anchor_bar", AnchorBar),
      {"head", Head, 3},
      {"button_play", [](float s) { return Button(s, 180, 64, kOrange, "Play", 36); }, 3},
      {"button_again", [](float s) { return Button(s, 180, 64, kOrange, "Again", 36); }, 3},
      {"button_rank", [](float s) { return Button(s, 140, 52, kPurple, "Rank", 28); }, 3},
      {"button_high", [](float s) { return Button(s, 140, 52, kTeal, "Best", 28); }, 3},
      {"button_menu", [](float s) { return Button(s, 140, 52, kBlue, "Menu", 28); }, 3},
      {"button_feedback", [](float s) { return Button(s, 140, 44, kGrey, "Feedback", 22); }, 3},
      {"button_facebook", [](float s) { return Button(s, 140, 44, kFacebook, "Facebook", 22); }, 3},
      {"button_pause", PauseButton, 3},
      {"title_logo", Logo, 3},
      {"title_game_over", [](float s) { return Title(s, "Game Over", kOrange.face); }, 3},
      {"title_best_score", [](float s) { return Title(s, "Best Score", kTeal.face); }, 3},
  };
  for (int d = 0; d < 10; ++d)
    all.push_back({"score_digit_" + std::to_string(d), [d](float s) { return Digit(s, d); }, 3});
  auto popup_text = [](std::string text, Rgba colour, bool shadow) {
    return [text = std::move(text), colour, shadow](float s) {
      return PopupText(s, text, colour, shadow ? kOrange.edge : kInk, shadow);
    };
  };
  auto label = [](std::string text) {
    return [text = std::move(text)](float s) { return Label(s, text); };
  };
  std::vector<TextureRecipe> rest = {
      // One flat colour: a denser tile would look the same.
      Flat("pause_surface", PauseSurface),
      {"pause_caption", PauseCaption, 3},
      {"record_window", RecordWindow, 3},
      {"popup_top", PopupTop, 3},
      // Straight vertical edges on whole units: 3x looks as 2x does.
      {"popup_body_40", [](float s) { return PopupBody(s, 40); }, 2},
      {"popup_body_35", [](float s) { return PopupBody(s, 35); }, 2},
      {"popup_body_80", [](float s) { return PopupBody(s, 80); }, 2},
      {"popup_bottom", PopupBottom, 3},
      {"popup_button", [](float s) { return Button(s, 170, 28, kGreen, "", 0); }, 3},
      {"popup_button_bottom", [](float s) { return Button(s, 150, 30, kGrey, "", 0); }, 3},
      {"popup_title_0", popup_text("Enjoying Ropewick?", kWhite, true), 3},
      {"popup_title_1", popup_text("Thank you!", kWhite, true), 3},
      {"popup_title_2", popup_text("Try this game", kWhite, true), 3},
      {"popup_message_0", popup_text("Rate it in the store?", kInk, false), 3},
      {"popup_message_1", popup_text("Thanks for your answer!", kInk, false), 3},
      {"label_yes", label("Yes"), 3},
      {"label_no", label("No, thanks"), 3},
      {"label_later", label("Later"), 3},
      {"label_download", label("Download"), 3},
      {"label_rate", label("Rate"), 3},
      {"banner_frame", BannerFrame, 3},
      {"app_icon", AppIcon, 3},
  };
  for (auto& r : rest) all.push_back(std::move(r));
  return all;
}

}  // namespace

// The figure swinging on its rope from a golden peg over the hills, on the
// sky of the game: readable at 32 pixels, sharp at 512.
Canvas GameIcon(int side) {
  const float s = F(side) / 100;  // painted on a 100-unit square
  Canvas k(side, side);
  const Sdf square = RoundRect(0, 0, 100 * s, 100 * s, 20 * s);
  k.Fill(square, VGradient(0, kSkyTop, 100 * s, kSkyBottom));
  k.Fill(Intersect(square, Below([s](float x) {
                     return (78 - 8 * std::sin(x / s / 100 * kTau * 0.8f + 0.6f)) * s;
                   })),
         kNearHill);
  k.Fill(Intersect(square, Below([s](float x) {
                     return (88 - 3 * std::sin(x / s / 100 * kTau + 1.4f)) * s;
                   })),
         kGrass);
  // The rope from the peg to the hand, the arm, body and legs in ink.
  const float px = 74 * s, py = 20 * s, hx = 48 * s, hy = 47 * s;
  k.Fill(Segment(px, py, hx, hy, 2.6f * s), kCream);
  k.Fill(Segment(hx, hy, 40 * s, 55 * s, 3.2f * s), kInk);          // arm
  k.Fill(Segment(38 * s, 54 * s, 32 * s, 70 * s, 3.6f * s), kInk);  // body
  k.Fill(Segment(32 * s, 70 * s, 40 * s, 80 * s, 3.2f * s), kInk);  // legs
  k.Fill(Segment(32 * s, 70 * s, 24 * s, 79 * s, 3.2f * s), kInk);
  k.Fill(Segment(36 * s, 58 * s, 26 * s, 62 * s, 3.0f * s), kInk);  // other arm
  k.Draw(Head(s * 0.95f), static_cast<int>(29 * s), static_cast<int>(33 * s));
  k.Fill(Circle(px, py, 7 * s), kAnchorEdge);
  k.Fill(Circle(px, py, 5.4f * s), kAnchor);
  k.Fill(Circle(px - 1.6f * s, py - 1.6f * s, 2 * s), kAnchorLight);
  return k;
}

const std::vector<int>& GameIconSides() {
  static const std::vector<int> sides = {32, 64, 192, 512};
  return sides;
}

const std::vector<TextureRecipe>& AllTextures() {
  static const std::vector<TextureRecipe> all = Build();
  return all;
}

std::size_t UseDenseTextures(rw::TextureStore& store, int density) {
  if (density <= 1) return 0;
  std::size_t replaced = 0;
  for (const TextureRecipe& r : AllTextures()) {
    const int d = std::min(density, r.max_density);
    const rw::TextureId id = store.Find(r.name);
    if (d <= 1 || id == 0) continue;
    // A denser file of the images folder stands.
    if (store.Size(id).first >= store.UnitSize(id).first * d) continue;
    store.ReplaceLazy(
        id, d, [&r, d]() -> std::optional<rw::Image> { return r.paint(F(d)).ToImage(); },
        r.name + " painted at " + std::to_string(d) + "x");
    ++replaced;
  }
  return replaced;
}

}  // namespace art
