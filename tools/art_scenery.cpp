/*
 * Paints the backdrop, scenery and block textures from Canvas shapes, back to front, and the
 * game's icon at a requested size. Each painter returns a finished canvas; Build pairs the
 * painters with their texture names, adds the recipes of DenseTextures after them, and AllTextures
 * keeps the list. Textures meant to tile use patterns that repeat within the tile, or draw a mark
 * again one tile over, so that neighbours join.
 */
#include "art_scenery.h"

#include <cmath>
#include <string>
#include <utility>

#include "art/palette.h"

namespace art {
namespace {

// Clouds: puffs of circles on a flat base, a slightly darker underside.
Sdf CloudShape(float x, float y, float w, float h) {
  // The puffs end at 0.91, 0.84 and 0.88 of the height, above the bottom of this base, so the
  // underside stays flat.
  Sdf s = RoundRect(x, y + h * 0.5f, w, h * 0.5f, h * 0.25f);
  s = Union(s, Circle(x + w * 0.28f, y + h * 0.55f, h * 0.36f));
  s = Union(s, Circle(x + w * 0.5f, y + h * 0.42f, h * 0.42f));
  s = Union(s, Circle(x + w * 0.72f, y + h * 0.58f, h * 0.3f));
  return s;
}

void PaintCloud(Canvas& k, float x, float y, float w, float h, float opacity) {
  const Sdf s = CloudShape(x, y, w, h);
  // The darker layer goes down first; the light one covers it 8% of the height higher, which
  // leaves a dark strip along the underside.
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
  // Two and five whole waves fit in the 800 units, so this line also meets itself at the sides.
  k.Fill(Below([](float x) {
           return 320 + 22 * std::sin(x * kTau / 400 + 1.0f) + 10 * std::sin(x * kTau / 160 + 0.3f);
         }),
         VGradient(280, Mix(kFarHill, kSkyBottom, 0.2f), 480, kFarHill));
  // Far buildings on the far hills.
  const float towers[][3] = {
      {120, 40, 90}, {168, 28, 62}, {560, 36, 80}, {602, 24, 54}, {690, 30, 70}};
  for (const auto& t : towers) {
    // Follows the slow wave of the far hills but 10 units lower. The ripple left out here is at
    // most 10, so at a tower's left edge the base is never above the hill line and no gap shows.
    const float base = 330 + 22 * std::sin(t[0] * kTau / 400 + 1.0f);
    k.Fill(RoundRect(t[0], base - t[2], t[1], t[2] + 40, 3), Mix(kFarHill, kNearHill, 0.45f));
    // The limits keep windows off the walls and the base. The tower 40 wide and 90 high gets 3
    // columns, at 7, 19 and 31, and 5 rows, from 10 to 74 below its top.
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
  // The ellipse's centre lies 2 units below the canvas, so only its upper half shows, with the top
  // at y 4; the rectangle cuts it at the bottom edge.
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
    // Each tier is 34 high but starts 20 below the last, so it covers the lower 14 units of the
    // one above. Half widths are 10, 14.5 and 19, and the mix falls from 0.3 to 0, making the
    // lowest tier plain kGrassDark.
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
  // The light patch reaches a little past the leaves at the upper left, so it is cut to the bush.
  k.Fill(Intersect(bush, Circle(30, 9, 9)), Hex(0xffffff, 0.12f));
  return k;
}

Canvas House() {
  Canvas k(80, 100);
  const Rgba wall = Mix(kNearHill, kSlate, 0.35f), roof = Mix(kSlateDark, kNearHill, 0.3f);
  k.Fill(RoundRect(8, 40, 64, 60, 2), wall);
  k.Fill(Polygon({2, 44, 40, 8, 78, 44}), roof);
  // Has the roof's colour, so the part that overlaps the roof merges with it and only the
  // chimney's top stands out.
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
    // Leaves out pebbles that would touch the lower edge. A height of 40 keeps the four that end
    // by 38; a height of 100 keeps all nine.
    if (p[1] + p[2] > fh - 2) continue;
    for (float dx : {-100.0f, 0.0f, 100.0f}) {
      k.Fill(Ellipse(p[0] + dx, p[1], p[2] * 1.4f, p[2]), kSoilLight);
      k.Fill(Ellipse(p[0] + dx, p[1] + p[2] * 0.35f, p[2] * 1.2f, p[2] * 0.6f),
             WithAlpha(kSoilDark, 0.5f));
    }
  }
  // Grass with a wavy lower edge (period 25 divides the tile).
  auto edge = [](float x) { return 11 + 2.5f * std::sin(x * kTau / 25); };
  // Subtracting Below keeps what lies above the curve. This darker layer reaches 2 units lower
  // than the grass painted over it, which leaves a dark rim along the wave.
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
          // Without pebbles the same spots become faint dark marks, and light is not used.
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
  // The outer seams are half inside the tile, and two neighbours complete them.
  for (float x : {0.0f, 50.0f, 100.0f}) k.Fill(RoundRect(x - 1, 0, 2, 24, 0), kSlateDark);
  for (float x : {25.0f, 75.0f}) {
    k.Fill(Circle(x, 12.5f, 3.2f), kSlateDark);
    // A smaller light disc, moved up and left, leaves a dark rim at the lower right, so the rivet
    // looks raised.
    k.Fill(Circle(x - 0.6f, 11.9f, 2.2f), kSlateLight);
  }
  return k;
}

Canvas Pillar() {
  Canvas k(40, 100);
  // Fills the 40 units of width exactly, as the sides are real edges with a light and a dark
  // strip; only the height runs over, for stacking.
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

// Nothing here changes with x, so the ledge joins its neighbour at any offset. The grass bands go
// on after the slate because they cover its top.
Canvas Ledge() {
  Canvas k(100, 20);
  k.Fill(RoundRect(-5, 0, 110, 20, 0), VGradient(4, kSlate, 20, kSlateDark));
  k.Fill(RoundRect(-5, 16, 110, 4, 0), kSlateDark);
  k.Fill(RoundRect(-5, 0, 110, 6, 0), kGrass);
  k.Fill(RoundRect(-5, 0, 110, 2, 0), kGrassLight);
  k.Fill(RoundRect(-5, 6, 110, 1.5f, 0), kGrassDark);
  return k;
}

Canvas PauseSurface() {
  Canvas k(32, 32);
  k.Fill(RoundRect(-2, -2, 36, 36, 0), WithAlpha(kInk, 0.6f));
  return k;
}

// Adapts a painter without arguments to a recipe, whose function takes a float. That number is
// dropped, so the canvas has the same size whatever is asked for.
TextureRecipe Flat(std::string name, std::function<Canvas()> paint) {
  return {std::move(name), [paint = std::move(paint)](float) { return paint(); }, 1};
}

std::vector<TextureRecipe> Build() {
  // The backdrop, the scenery and the blocks are big, soft or tiled: one
  // texel a unit on every screen, so the game carries no recipe for them.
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
      // One flat colour: a denser tile would look the same.
      Flat("pause_surface", PauseSurface),
  };
  for (const TextureRecipe& r : DenseTextures()) all.push_back(r);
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
  // The curve gets x in pixels; dividing by s brings it back to the 100-unit square and the result
  // is scaled up again. At side 512, s is 5.12 and pixel 256 is unit 50, so the hills keep their
  // form at each size. Cutting to the square keeps the rounded corners clear.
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
  // Painted first, so that the arm covers its lower end and the peg, drawn last, its upper end.
  k.Fill(Segment(px, py, hx, hy, 2.6f * s), kCream);
  k.Fill(Segment(hx, hy, 40 * s, 55 * s, 3.2f * s), kInk);          // arm
  k.Fill(Segment(38 * s, 54 * s, 32 * s, 70 * s, 3.6f * s), kInk);  // body
  k.Fill(Segment(32 * s, 70 * s, 40 * s, 80 * s, 3.2f * s), kInk);  // legs
  k.Fill(Segment(32 * s, 70 * s, 24 * s, 79 * s, 3.2f * s), kInk);
  k.Fill(Segment(36 * s, 58 * s, 26 * s, 62 * s, 3.0f * s), kInk);  // other arm
  // Images land on whole pixels, so the position is cut down: at side 32, 9.28 and 10.56 become 9
  // and 10.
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
  // Built on the first call and kept until the program exits, so callers may hold on to the
  // reference.
  static const std::vector<TextureRecipe> all = Build();
  return all;
}

}  // namespace art
