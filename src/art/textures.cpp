#include "art/textures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "art/palette.h"

namespace art {
namespace {

// Anchors: what a rope should aim for, drawn sharp where the eye looks.
Canvas AnchorPeg(float scale) {
  Canvas k(24, 24, scale);
  // Radius 11.5 on a 24-unit canvas leaves half a unit free on each side for the anti-aliased rim.
  k.Fill(Circle(12, 12, 11.5f), kAnchorEdge);
  k.Fill(Circle(12, 12, 9.5f), kAnchor);
  // The highlight circle reaches about 10.2 units from the peg's centre (4.2 away, radius 6), past
  // the 9.5 of the face, so it is cut to the face to keep the dark rim clean.
  k.Fill(Intersect(Circle(12, 12, 9.5f), Circle(9, 9, 6)), WithAlpha(kAnchorLight, 0.8f));
  k.Fill(Circle(12, 12, 3.5f), kAnchorEdge);
  return k;
}

Canvas AnchorBlock(float scale) {
  Canvas k(40, 40, scale);
  k.Fill(RoundRect(0, 0, 40, 40, 6), kAnchorEdge);
  k.Fill(RoundRect(2.5f, 2.5f, 35, 35, 4.5f), kAnchor);
  k.Fill(RoundRect(2.5f, 2.5f, 35, 8, 4), WithAlpha(kAnchorLight, 0.7f));
  // The ring covers radii 5.5 to 10.5 and the dot below covers 0 to 3, so a band of the face
  // colour stays visible between them.
  k.Fill(Ring(20, 21, 8, 2.5f), kAnchorEdge);
  k.Fill(Circle(20, 21, 3), kAnchorEdge);
  return k;
}

Canvas AnchorBar(float scale) {
  Canvas k(100, 16, scale);
  // The bar runs 5 units past both ends of the canvas. Its side edges therefore fall outside the
  // image, and tiles laid side by side join without a soft seam.
  k.Fill(RoundRect(-5, 0, 110, 16, 0), kAnchorEdge);
  // Diagonal stripes, period 20 (divides the tile).
  const Sdf stripes = [](float x, float y) {
    // fmod keeps the sign of its first argument, so 200 is added to keep the sum positive for
    // points a little outside the canvas. It is ten whole periods and does not move the stripes.
    const float u = std::fmod(x + y + 200.0f, 20.0f);
    // Negative, so inside a stripe, for u between 5 and 15: u = 10 gives -5 and u = 0 gives 5
    // before scaling. The factor 1/sqrt(2) turns a difference in x + y into the distance square to
    // the diagonal edge, which anti-aliasing needs.
    return (std::abs(u - 10) - 5) * 0.7071f;
  };
  k.Fill(RoundRect(-5, 2.5f, 110, 11, 0), kAnchor);
  k.Fill(Intersect(RoundRect(-5, 2.5f, 110, 11, 0), stripes), WithAlpha(kAnchorLight, 0.7f));
  return k;
}

// A raised flat button: soft shadow, a darker lower edge, the face and a
// white label with a shadow in the edge colour.
Canvas Button(float scale, int w, int h, ButtonColours c, const std::string& label,
              float text_height) {
  Canvas k(w, h, scale);
  const float fw = F(w), fh = F(h);
  // The cap matters for tall buttons only: a height of 64 would give 19.2 and gets 16, while 44
  // gives 13.2 and 28 gives 8.4.
  const float radius = std::min(fh * 0.3f, 16.0f);
  k.Shadow(RoundRect(3, 6, fw - 6, fh - 8, radius), Hex(0x000000, 0.28f), 2.0f);
  // The edge ends 3 units above the canvas bottom and the face 8 units above it, so 5 units of the
  // darker colour show under the face and make it look raised.
  k.Fill(RoundRect(2, 4, fw - 4, fh - 7, radius), c.edge);
  const Sdf face = RoundRect(2, 1, fw - 4, fh - 9, radius);
  k.Fill(face, VGradient(1, Mix(c.face, kWhite, 0.12f), fh - 8, c.face));
  // An empty label gives a bare button face. The popup buttons use this with a text height of 0,
  // so no text may be made for them.
  if (!label.empty()) {
    const TextImage t = k.Text(label, Style(text_height, kWhite), fw - 24);
    // The middle of the face, not of the canvas: at a height of 64 this is 28.5 instead of 32.
    const float cy = 1 + (fh - 9) / 2;
    k.DrawTextShadow(t, fw / 2, cy, c.edge, 0, 2);
    k.DrawText(t, fw / 2, cy);
  }
  return k;
}

// A round button face for icons.
Canvas RoundButton(float scale, int size, ButtonColours c) {
  Canvas k(size, size, scale);
  // The 3 units taken off the radius leave room for the shadow, whose centre lies 2.5 units lower.
  // The edge sits 2 units below the face and shows as a crescent under it.
  const float s = F(size), r = s / 2 - 3;
  k.Shadow(Circle(s / 2, s / 2 + 2.5f, r), Hex(0x000000, 0.28f), 2.0f);
  k.Fill(Circle(s / 2, s / 2 + 1.5f, r), c.edge);
  k.Fill(Circle(s / 2, s / 2 - 0.5f, r), VGradient(2, Mix(c.face, kWhite, 0.12f), s - 4, c.face));
  return k;
}

Canvas PauseButton(float scale) {
  Canvas k = RoundButton(scale, 44, kBlue);
  // The two bars span 14.5 to 19.5 and 24.5 to 29.5, evenly about the centre line at 22 of the
  // 44-unit button.
  k.Fill(RoundRect(14.5f, 12, 5, 17, 1.5f), kWhite);
  k.Fill(RoundRect(24.5f, 12, 5, 17, 1.5f), kWhite);
  return k;
}

// The switches' round buttons: a white symbol on a coloured face when on;
// grey with a slash across when off.
Canvas SwitchButton(float scale, bool on, ButtonColours c, const Sdf& symbol) {
  Canvas k = RoundButton(scale, 44, on ? c : kGrey);
  k.Fill(symbol, on ? kWhite : Mix(kWhite, kGrey.face, 0.35f));
  if (!on) {
    k.Fill(Segment(12, 31, 32, 11, 3.2f), kGrey.edge);
    k.Fill(Segment(12, 31, 32, 11, 1.8f), kWhite);
  }
  return k;
}

// A note: two heads on stems joined by a beam.
Sdf MusicSymbol() {
  return Union(
      Union(Ellipse(16, 28, 4.2f, 3.3f), Ellipse(27.5f, 25.5f, 4.2f, 3.3f)),
      Union(Union(Segment(19.6f, 28, 19.6f, 12.5f, 1.3f), Segment(31, 25.5f, 31, 10, 1.3f)),
            Polygon({18.3f, 11.5f, 32.3f, 8.5f, 32.3f, 12.5f, 18.3f, 15.5f})));
}

// A loudspeaker with two waves.
Sdf SoundSymbol() {
  const Sdf waves = Intersect(Union(Ring(20, 20.5f, 8, 1.3f), Ring(20, 20.5f, 13, 1.3f)),
                              Polygon({24, 20.5f, 40, 6, 40, 35}));
  return Union(Union(RoundRect(10, 16, 6, 9, 1), Polygon({14, 16.5f, 21, 11, 21, 30, 14, 24.5f})),
               waves);
}

// A phone that shakes: its outline and short strokes either side.
Sdf VibrateSymbol() {
  const Sdf phone = Subtract(RoundRect(15, 9, 14, 23, 3), RoundRect(17.5f, 12, 9, 16, 1));
  const Sdf strokes = Union(
      Union(Segment(10, 15, 10, 26, 1.3f), Segment(34, 15, 34, 26, 1.3f)),
      Union(Segment(6.5f, 17.5f, 6.5f, 23.5f, 1.2f), Segment(37.5f, 17.5f, 37.5f, 23.5f, 1.2f)));
  return Union(phone, strokes);
}

// The picture of a phone held upright: turn it on its side. A large phone
// outline, a curved arrow round it and the same phone lying down, on a
// dark panel with the words.
Canvas TurnPhone(float scale) {
  Canvas k(320, 300, scale);
  k.Shadow(RoundRect(8, 10, 304, 284, 26), Hex(0x000000, 0.35f), 5);
  k.Fill(RoundRect(6, 4, 308, 286, 26), WithAlpha(kInk, 0.94f));
  const Rgba line = Hex(0xa9d4ee);
  // Upright, dimmed: as it is held now.
  k.Fill(Subtract(RoundRect(46, 36, 74, 132, 12), RoundRect(53, 48, 60, 106, 4)),
         WithAlpha(line, 0.55f));
  k.Fill(Circle(83, 161, 3.2f), WithAlpha(line, 0.55f));
  // Lying down, bright: as it should be.
  k.Fill(Subtract(RoundRect(160, 92, 132, 74, 12), RoundRect(172, 99, 106, 60, 4)), kWhite);
  k.Fill(Circle(285, 129, 3.2f), kWhite);
  k.Fill(RoundRect(176, 103, 98, 52, 3), WithAlpha(kBlue.face, 0.85f));
  // The turn: an arc from above the upright phone to the lying one.
  const Sdf arc = Intersect(Ring(160, 132, 92, 5), Polygon({160, 132, 100, 0, 300, 0, 300, 80}));
  k.Fill(arc, kOrange.face);
  k.Fill(Polygon({236, 66, 264, 58, 254, 88}), kOrange.face);
  const TextImage t = k.Text("Turn your phone sideways", Style(26, kWhite), 290);
  k.DrawTextShadow(t, 160, 222, kBlue.edge, 0, 2);
  k.DrawText(t, 160, 222);
  const TextImage small = k.Text("The game waits", Style(19, line), 290);
  k.DrawText(small, 160, 258);
  return k;
}

// The hint's arrow, pointing down at a block: orange with an ink edge.
Canvas HintArrow(float scale) {
  Canvas k(32, 40, scale);
  const Sdf arrow = Union(RoundRect(10, 2, 12, 18, 3), Polygon({2, 17, 30, 17, 16, 37}));
  k.Shadow(Shift(arrow, 0, 2), Hex(0x000000, 0.3f), 2);
  k.Fill(arrow, kInk);
  k.Fill(Union(RoundRect(12.5f, 4.5f, 7, 15, 2), Polygon({7.5f, 19.5f, 24.5f, 19.5f, 16, 32})),
         kOrange.face);
  return k;
}

// A big title: white letters, ink outline, a coloured drop.
void TitleText(Canvas& k, const std::string& text, float height, Rgba drop, float max_width) {
  const TextImage t = k.Text(text, Style(height, kWhite, 4, kInk), max_width);
  // The text sits 3 units above the middle because its shadows reach down by up to 7 units.
  const float cx = k.design_width() / 2, cy = k.design_height() / 2 - 3;
  // The farthest layer goes first: the soft black at 7 units, then the coloured drop at 4, then
  // the letters. In another order the shadows would cover the text.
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
  // Body and arm are joined into one shape and filled once, so their overlap gets no second soft
  // edge.
  k.Fill(Union(body, Segment(410, 44, 424, 38, 2.2f)), kInk);
  k.Fill(Circle(404, 28, 8.5f), kInk);
  k.Fill(Circle(404, 28, 6.8f), kSkin);
  k.Fill(Circle(406, 27, 1.2f), kInk);
  // The word is drawn last and so lies over the rope and the figure wherever they meet.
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
  // Each digit is fitted on its own but gets the same canvas and centre, and text is centred by
  // its capital height, so digits of equal size share a baseline when set in a row.
  const TextImage t = k.Text(std::to_string(d), Style(66, kWhite, 4, kInk), 46);
  const float cx = 24, cy = 35;
  k.DrawTextShadow(t, cx, cy, Hex(0x000000, 0.3f), 0, 4);
  k.DrawText(t, cx, cy);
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
  // A swallowtail: the point at (22, 87) is halfway between the corners at 62 and 112 and cuts 16
  // units into the end. The inner side runs to x = 58, under the band that starts at 40, so no gap
  // shows. The next polygon is its mirror image, x becoming 340 - x.
  k.Fill(Polygon({6, 62, 58, 62, 58, 112, 6, 112, 22, 87}), end);
  k.Fill(Polygon({334, 62, 282, 62, 282, 112, 334, 112, 318, 87}), end);
  // The fold: a dark triangle from the band's lower corner to the bottom of the ribbon end behind
  // it.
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
    // The rim is a larger star, not an outline. For the big star the outer radius goes from 20 to
    // 22.5 and the inner one from 9.6 to 11.1.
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
  // Both panels are 40 units taller than the slice needs, so their rounded lower corners fall off
  // the canvas and the cut edge is straight, ready to meet the body slice.
  const Sdf outer = RoundRect(0, 0, 220, 42 + 40, kRadius);
  // The inner radius is the outer one less the border, 14 - 3 = 11, which keeps the border equally
  // wide around the corners.
  const Sdf inner = RoundRect(kBorder, kBorder, 220 - 2 * kBorder, 42 + 40, kRadius - kBorder);
  k.Fill(outer, kInk);
  k.Fill(inner, VGradient(0, Mix(kOrange.face, kWhite, 0.1f), 38, kOrange.face));
  k.Fill(RoundRect(kBorder, 38, 220 - 2 * kBorder, 4, 0), kOrange.edge);
  return k;
}

Canvas PopupBody(float scale, int h) {
  Canvas k(220, h, scale);
  // Five units extra above and below push the horizontal edges out of the image, so only the side
  // borders show and slices stack without lines between them.
  k.Fill(RoundRect(0, -5, 220, F(h) + 10, 0), kInk);
  k.Fill(RoundRect(kBorder, -5, 220 - 2 * kBorder, F(h) + 10, 0), kCream);
  return k;
}

Canvas PopupBottom(float scale) {
  Canvas k(220, 40, scale);
  k.Fill(RoundRect(0, -40, 220, 80, kRadius), kInk);
  // The panel starts 40 units above the canvas, so its height of 77 ends at 37 and leaves the
  // 3-unit border at the bottom.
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
  // Cutting out the inner rectangle leaves a band 6 units wide and a hole through which the
  // picture behind the frame can show.
  const Sdf frame = Subtract(RoundRect(2, 1, 76, 76, 16), RoundRect(8, 7, 64, 64, 11));
  k.Shadow(Shift(frame, 0, 2.5f), Hex(0x000000, 0.3f), 2);
  k.Fill(frame, kWhite);
  // A half-transparent rim 1.5 units wide, laid over the white frame along its outer edge.
  k.Fill(Subtract(RoundRect(2, 1, 76, 76, 16), RoundRect(3.5f, 2.5f, 73, 73, 14.5f)),
         WithAlpha(kInk, 0.5f));
  return k;
}

Canvas AppIcon(float scale) {
  Canvas k(64, 64, scale);
  k.Fill(RoundRect(0, 0, 64, 64, 12), VGradient(0, kPurple.face, 64, kBlue.face));
  k.Fill(Star(32, 34, 20, 9, 5), kAnchor);
  // The same star cut at y = 30, so only its upper part is lightened.
  k.Fill(Intersect(Star(32, 34, 20, 9, 5), RoundRect(0, 0, 64, 30, 0)),
         WithAlpha(kAnchorLight, 0.6f));
  return k;
}

std::vector<TextureRecipe> Build() {
  // What a player reads and looks at most: the anchors, texts, buttons,
  // windows, the head.
  std::vector<TextureRecipe> all = {
      {"anchor_peg", AnchorPeg, 3},
      {"anchor_block", AnchorBlock, 3},
      {"anchor_bar", AnchorBar, 3},
      {"head", Head, 3},
      {"button_play", [](float s) { return Button(s, 180, 64, kOrange, "Play", 36); }, 3},
      {"button_again", [](float s) { return Button(s, 180, 64, kOrange, "Again", 36); }, 3},
      {"button_rank", [](float s) { return Button(s, 140, 52, kPurple, "Rank", 28); }, 3},
      {"button_high", [](float s) { return Button(s, 140, 52, kTeal, "Best", 28); }, 3},
      {"button_menu", [](float s) { return Button(s, 140, 52, kBlue, "Menu", 28); }, 3},
      {"button_feedback", [](float s) { return Button(s, 140, 44, kGrey, "Feedback", 22); }, 3},
      {"button_facebook", [](float s) { return Button(s, 140, 44, kFacebook, "Facebook", 22); }, 3},
      {"button_pause", PauseButton, 3},
      {"button_resume", [](float s) { return Button(s, 180, 64, kOrange, "Resume", 34); }, 3},
      {"button_restart", [](float s) { return Button(s, 140, 52, kTeal, "Restart", 26); }, 3},
      {"button_share", [](float s) { return Button(s, 140, 52, kGreen, "Share", 28); }, 3},
      {"switch_music_on", [](float s) { return SwitchButton(s, true, kPurple, MusicSymbol()); }, 3},
      {"switch_music_off", [](float s) { return SwitchButton(s, false, kPurple, MusicSymbol()); },
       3},
      {"switch_sound_on", [](float s) { return SwitchButton(s, true, kTeal, SoundSymbol()); }, 3},
      {"switch_sound_off", [](float s) { return SwitchButton(s, false, kTeal, SoundSymbol()); }, 3},
      {"switch_vibrate_on", [](float s) { return SwitchButton(s, true, kOrange, VibrateSymbol()); },
       3},
      {"switch_vibrate_off",
       [](float s) { return SwitchButton(s, false, kOrange, VibrateSymbol()); }, 3},
      {"turn_phone", TurnPhone, 3},
      {"hint_arrow", HintArrow, 3},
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

// Works differently from the other painters: the canvas has scale 1 and every coordinate is
// multiplied by s, so a new shape here must be scaled by hand. The side is cut down to whole
// texels: s = 3 gives 72, and s = 1.3 gives 31 from 31.2.
Canvas Head(float s) {
  const int side = static_cast<int>(24 * s);
  Canvas k(side, side);
  k.Fill(Circle(12 * s, 12 * s, 11.6f * s), kInk);
  k.Fill(Circle(12 * s, 12 * s, 9.6f * s), kSkin);
  // Looking right: eyes and smile towards the right side.
  k.Fill(Circle(13.6f * s, 10 * s, 1.7f * s), kInk);
  k.Fill(Circle(18.4f * s, 10 * s, 1.7f * s), kInk);
  k.Fill(Circle(10.5f * s, 14.2f * s, 1.8f * s), WithAlpha(kCheek, 0.7f));
  // Only the part of the ring below y = 13.6 is kept, a unit under its centre, which leaves a
  // smile a little shorter than a half circle.
  k.Fill(Intersect(Ring(15.8f * s, 12.6f * s, 3.8f * s, 0.85f * s),
                   RoundRect(10 * s, 13.6f * s, 14 * s, 8 * s, 0)),
         kInk);
  // A tuft of hair.
  k.Fill(Intersect(Circle(12 * s, 12 * s, 10.2f * s), Circle(8 * s, 2 * s, 8 * s)), kInk);
  return k;
}

// The list is built on the first call and never changed afterwards, so references to its recipes
// stay good until the program ends. UseDenseTextures depends on that.
const std::vector<TextureRecipe>& DenseTextures() {
  static const std::vector<TextureRecipe> all = Build();
  return all;
}

std::size_t UseDenseTextures(rw::TextureStore& store, int density) {
  if (density <= 1) return 0;
  std::size_t replaced = 0;
  for (const TextureRecipe& r : DenseTextures()) {
    const int d = std::min(density, r.max_density);
    const rw::TextureId id = store.Find(r.name);
    if (d <= 1 || id == 0) continue;
    // A denser file of the images folder stands.
    if (store.Size(id).first >= store.UnitSize(id).first * d) continue;
    // The draft: the same recipe at one texel a unit, where the browser
    // has no file to show until the dense one is painted.
    store.ReplaceLazy(
        id, d, [&r, d]() -> std::optional<rw::Image> { return r.paint(F(d)).ToImage(); },
        r.name + " painted at " + std::to_string(d) + "x",
        [&r]() -> std::optional<rw::Image> { return r.paint(1).ToImage(); });
    ++replaced;
  }
  return replaced;
}

}  // namespace art
