// Paints every texture of the game and writes them as PNG files.
//
//   make_art DIR               writes DIR/<name>.png for every texture
//   make_art --preview FILE    writes a contact sheet: mock-ups of the pages
//                              and every texture with its name
//   make_art --list            prints the texture names and sizes
//
// The output depends only on this code and the glyph file, byte for byte.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "art/canvas.h"
#include "art_png.h"
#include "art_scenery.h"
#include "platform/png.h"

namespace {

using art::Canvas;

// Exit status 2 marks a bad command line, apart from the 1 that a failed write returns.
int Usage() {
  std::cerr << "usage: make_art DIR | make_art --icons DIR | make_art --preview FILE.png | "
               "make_art --list\n";
  return 2;
}

// Paints the whole texture set once, on construction, and keeps the images by name, so the
// mock-ups and the grid of one preview share them. Lookup goes through at(), which throws for an
// unknown name; nothing here catches that, so a texture renamed elsewhere must be renamed in the
// mock-ups too.
class Sheet {
 public:
  Sheet() {
    for (const auto& r : art::AllTextures()) images_.emplace(r.name, r.paint(1).ToImage());
  }
  const rw::Image& operator[](const std::string& name) const { return images_.at(name); }
  // Draws a texture centred on (cx, cy).
  void Put(Canvas& k, const std::string& name, int cx, int cy) const {
    const rw::Image& i = (*this)[name];
    // Halves round down: an image 45 wide starts 22 pixels left of cx.
    k.Draw(i, cx - i.width / 2, cy - i.height / 2);
  }
  void PutTopLeft(Canvas& k, const std::string& name, int x, int y) const {
    k.Draw((*this)[name], x, y);
  }

 private:
  std::map<std::string, rw::Image> images_;
};

// The figure as the line pass draws it: black limbs, a white rope.
void Figure(Canvas& k, const Sheet& s, float hx, float hy, float rope_x, float rope_y) {
  const art::Rgba ink = art::Hex(0x000000), white = art::Hex(0xffffff);
  // The joints hang off the head's centre. For a head at (250, 190) the neck is at y 202, the hip
  // at 234 and the feet at 262 and 260.
  const float neck_y = hy + 12, hip_y = hy + 44;
  // The rope starts at (hx + 20, hy + 16), the end of the forward arm, and the short white piece
  // at the end of the other arm. Both are filled before the limbs, so the black hands cover their
  // ends.
  k.Fill(art::Segment(hx + 20, hy + 16, rope_x, rope_y, 1.5f), white);
  k.Fill(art::Segment(hx - 14, hy + 30, hx - 30, hy + 8, 1.5f), white);
  const art::Sdf limbs =
      art::Union(art::Union(art::Segment(hx, neck_y, hx - 2, hip_y, 2.5f),
                            art::Segment(hx, neck_y + 4, hx + 20, hy + 16, 2.5f)),
                 art::Union(art::Union(art::Segment(hx, neck_y + 4, hx - 14, hy + 30, 2.5f),
                                       art::Segment(hx - 2, hip_y, hx - 12, hip_y + 28, 2.5f)),
                            art::Segment(hx - 2, hip_y, hx + 12, hip_y + 26, 2.5f)));
  // The body is one united shape and takes a single fill; the head goes on after it, over the
  // limbs.
  k.Fill(limbs, ink);
  s.Put(k, "head", static_cast<int>(hx), static_cast<int>(hy));
}

Canvas PlayMock(const Sheet& s) {
  Canvas k(800, 480);
  s.PutTopLeft(k, "bg_sky", 0, 0);
  s.PutTopLeft(k, "deco_hill", 440, 310);
  s.PutTopLeft(k, "deco_house", 610, 320);
  s.PutTopLeft(k, "deco_tree", 90, 316);
  s.PutTopLeft(k, "deco_pine", 150, 310);
  s.PutTopLeft(k, "deco_bush", 250, 372);
  s.PutTopLeft(k, "deco_cloud_a", 300, 160);
  for (int x = 0; x < 400; x += 100) s.PutTopLeft(k, "block_ground_deep", x, 400);
  // The left ground's last tile starts at 300 and this ground starts at 560, which leaves a pit
  // between the two.
  for (int x = 560; x < 800; x += 100) s.PutTopLeft(k, "block_ground", x, 420);
  for (int x = 560; x < 800; x += 100) s.PutTopLeft(k, "block_soil", x, 460);
  for (int x = 300; x < 800; x += 100) s.PutTopLeft(k, "block_ceiling", x, 0);
  s.PutTopLeft(k, "block_pillar", 480, 30);
  s.PutTopLeft(k, "block_ledge", 620, 250);
  s.PutTopLeft(k, "anchor_bar", 300, 30);
  s.Put(k, "anchor_peg", 390, 150);
  s.Put(k, "anchor_peg", 600, 120);
  s.Put(k, "anchor_block", 720, 90);
  // Drawn after the blocks and anchors, so that the rope's end lies on top of them.
  Figure(k, s, 250, 190, 360, 46);
  s.Put(k, "button_pause", 30, 28);
  const char* score = "128";
  // Each character picks its texture by name, '1' giving score_digit_1, with centres at 680, 724
  // and 768. The loop's bound must match the string's length.
  for (int i = 0; i < 3; ++i) s.Put(k, std::string("score_digit_") + score[i], 680 + 44 * i, 44);
  return k;
}

Canvas MenuMock(const Sheet& s) {
  Canvas k(800, 480);
  s.PutTopLeft(k, "bg_sky", 0, 0);
  s.PutTopLeft(k, "deco_hill", 560, 330);
  s.PutTopLeft(k, "deco_tree", 60, 356);
  for (int x = 0; x < 800; x += 100) s.PutTopLeft(k, "block_ground", x, 440);
  s.Put(k, "title_logo", 400, 130);
  s.Put(k, "banner_frame", 700, 60);
  // Same centre as the frame and drawn after it, so the icon lies on top.
  s.Put(k, "app_icon", 700, 60);
  s.Put(k, "button_play", 400, 256);
  s.Put(k, "button_rank", 320, 330);
  s.Put(k, "button_high", 480, 330);
  s.Put(k, "button_feedback", 90, 410);
  s.Put(k, "button_facebook", 710, 410);
  Figure(k, s, 160, 230, 60, 0);
  return k;
}

Canvas OverMock(const Sheet& s) {
  Canvas k(800, 480);
  s.PutTopLeft(k, "bg_sky", 0, 0);
  for (int x = 0; x < 800; x += 100) s.PutTopLeft(k, "block_ground", x, 440);
  s.Put(k, "title_game_over", 400, 60);
  s.Put(k, "button_again", 400, 390);
  s.Put(k, "button_menu", 200, 396);
  s.Put(k, "button_rank", 600, 396);
  // The rate popup as its parts stack.
  int y = 112;
  const int cx = 400;
  // Draws a slice at y, advances y by h and returns the slice's vertical centre for whatever goes
  // on it. The first call draws at 112, moves y to 154 and returns 133. h has to equal the slice's
  // real height, or the popup shows gaps or overlaps.
  auto row = [&](const std::string& slice, int h) {
    s.PutTopLeft(k, slice, cx - 110, y);
    y += h;
    return y - h / 2;
  };
  int c = row("popup_top", 42);
  s.Put(k, "popup_title_0", cx, c - 1);
  c = row("popup_body_40", 40);
  s.Put(k, "popup_message_0", cx, c);
  c = row("popup_body_35", 35);
  s.Put(k, "popup_button", cx, c);
  s.Put(k, "label_yes", cx, c - 3);
  c = row("popup_body_35", 35);
  s.Put(k, "popup_button", cx, c);
  s.Put(k, "label_no", cx, c - 3);
  c = row("popup_bottom", 40);
  s.Put(k, "popup_button_bottom", cx, c - 2);
  s.Put(k, "label_later", cx, c - 5);
  return k;
}

Canvas PauseMock(const Sheet& s) {
  // Starts from the finished play page, because the pause surface is laid over it.
  Canvas k = PlayMock(s);
  // Steps of 32 divide the page evenly into 25 columns and 15 rows.
  for (int y = 0; y < 480; y += 32)
    for (int x = 0; x < 800; x += 32) s.PutTopLeft(k, "pause_surface", x, y);
  s.Put(k, "pause_caption", 400, 200);
  s.Put(k, "record_window", 400, 360);
  return k;
}

Canvas HighMock(const Sheet& s) {
  Canvas k(800, 480);
  s.PutTopLeft(k, "bg_sky", 0, 0);
  for (int x = 0; x < 800; x += 100) s.PutTopLeft(k, "block_ground", x, 440);
  s.Put(k, "title_best_score", 400, 80);
  const char* best = "2048";
  // Centres run from 334 to 466, so the four digits sit evenly about x 400.
  for (int i = 0; i < 4; ++i) s.Put(k, std::string("score_digit_") + best[i], 334 + 44 * i, 190);
  s.Put(k, "button_play", 400, 300);
  s.Put(k, "button_menu", 240, 380);
  s.Put(k, "button_rank", 560, 380);
  s.Put(k, "banner_frame", 450, 40);
  s.Put(k, "app_icon", 450, 40);
  return k;
}

// Works in two passes: the first places every cell, since the canvas needs its final height before
// anything can be drawn, and the second draws the cells.
int Preview(const std::string& path) {
  const Sheet s;
  const auto& all = art::AllTextures();
  // The grid of textures under the mock-ups.
  constexpr int kWidth = 1600, kGap = 16, kLabel = 18;
  struct Cell {
    std::string name;
    int x, y;
  };
  std::vector<Cell> cells;
  // The grid begins below three rows of 480-pixel mock-ups, at y 1456.
  int x = kGap, y = 3 * 480 + kGap, row_h = 0;
  for (const auto& r : all) {
    const rw::Image& i = s[r.name];
    // A narrow texture still gets 110 pixels, to leave room for its label.
    const int w = std::max(i.width, 110);
    // Wraps when the cell and its right margin would pass the edge: at x 1400 a cell 200 wide
    // needs 1616, so it opens a new row below the tallest texture of this one.
    if (x + w + kGap > kWidth) {
      x = kGap;
      y += row_h + kLabel + kGap;
      row_h = 0;
    }
    cells.push_back({r.name, x, y});
    x += w + kGap;
    row_h = std::max(row_h, i.height);
  }
  // The last row was never closed by a wrap, so its height is added here.
  Canvas k(kWidth, y + row_h + kLabel + kGap);
  rw::Image grey{kWidth, k.height(), {}};
  // Widening before the multiplication keeps the byte count out of int arithmetic.
  grey.rgba.assign(static_cast<std::size_t>(kWidth) * k.height() * 4, 0x9a);
  k.Draw(grey, 0, 0);
  k.Draw(PlayMock(s), 0, 0);
  k.Draw(MenuMock(s), 800, 0);
  k.Draw(PauseMock(s), 0, 480);
  k.Draw(OverMock(s), 800, 480);
  k.Draw(HighMock(s), 0, 960);
  rw::TextStyle label;
  label.pixel_height = 13;
  label.color = {0.1f, 0.12f, 0.15f, 1};
  for (const Cell& c : cells) {
    const rw::Image& i = s[c.name];
    // A checker shows transparency.
    rw::Image checker{i.width, i.height, {}};
    checker.rgba.resize(i.rgba.size());
    for (int cy = 0; cy < i.height; ++cy)
      for (int cx = 0; cx < i.width; ++cx) {
        // Squares of 8 pixels: (0, 0) and (8, 8) give an even sum and the light shade, (8, 0) an
        // odd one and the dark shade.
        const std::uint8_t v = ((cx / 8 + cy / 8) % 2) ? 0xb8 : 0xd0;
        std::uint8_t* p = &checker.rgba[(static_cast<std::size_t>(cy) * i.width + cx) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    // The checker has to go down first to show through the texture's transparent parts.
    k.Draw(checker, c.x, c.y);
    k.Draw(i, c.x, c.y);
    k.Draw(rw::RenderText(c.name + " " + std::to_string(i.width) + "x" + std::to_string(i.height),
                          label),
           c.x, c.y + i.height + 2);
  }
  return rw::WritePng(path, k.ToImage()) ? 0 : 1;
}

int WriteAll(const std::string& dir) {
  std::error_code ec;
  // With an error code the call does not throw. A directory that could not be made shows up as a
  // failed write below.
  std::filesystem::create_directories(dir, ec);
  for (const auto& r : art::AllTextures()) {
    // Stops at the first failure; files already written stay.
    if (!art::WriteArtPng(dir + "/" + r.name + ".png", r.paint(1).ToImage())) return 1;
  }
  return 0;
}

int WriteIcons(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const int side : art::GameIconSides()) {
    const std::string path = dir + "/icon-" + std::to_string(side) + ".png";
    // Each side gets its own GameIcon call instead of one image being resized.
    if (!art::WriteArtPng(path, art::GameIcon(side).ToImage())) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Stays empty without arguments, so the tests below need no check of their own before reading
  // it.
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && first == "--list") {
    for (const auto& r : art::AllTextures()) {
      // Sizes are taken from the painted canvas, so listing paints every texture.
      const Canvas k = r.paint(1);
      std::cout << r.name << " " << k.width() << "x" << k.height() << "\n";
    }
    return 0;
  }
  if (argc == 3 && first == "--preview") return Preview(argv[2]);
  if (argc == 3 && first == "--icons") return WriteIcons(argv[2]);
  // A leading dash is refused, so a mistyped option prints the usage instead of becoming a
  // directory. The empty test must come before first[0].
  if (argc == 2 && !first.empty() && first[0] != '-') return WriteAll(argv[1]);
  return Usage();
}
