// The game headless on screens of other shapes than the 5:3 stage: a wider
// one shows more of the world to its edges (no black column), a narrower
// one keeps the stage whole with black bars above and below, and one
// wider than 21:9 gets bars beside; the stage keeps its shape and taps
// land on what they touch.

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

// How many columns at the left and right and rows at the top and bottom
// are wholly black, and whether any column or row between them is.
struct Bars {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool black_inside = false;
};

bool Black(const Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return image.rgba[i] < 8 && image.rgba[i + 1] < 8 && image.rgba[i + 2] < 8;
}

Bars FindBars(const Image& image) {
  std::vector<bool> column(image.width, true), row(image.height, true);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!Black(image, x, y)) column[x] = row[y] = false;
  Bars bars;
  while (bars.left < image.width && column[bars.left]) ++bars.left;
  while (bars.right < image.width && column[image.width - 1 - bars.right]) ++bars.right;
  while (bars.top < image.height && row[bars.top]) ++bars.top;
  while (bars.bottom < image.height && row[image.height - 1 - bars.bottom]) ++bars.bottom;
  for (int x = bars.left; x < image.width - bars.right; ++x) bars.black_inside |= column[x];
  for (int y = bars.top; y < image.height - bars.bottom; ++y) bars.black_inside |= row[y];
  return bars;
}

// The report's "stage": [left, top, width, height] in screen pixels.
std::vector<double> Stage(const std::string& report) {
  std::smatch m;
  const std::regex re(R"("stage":\[([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\])");
  if (!std::regex_search(report, m, re)) return {};
  return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

// A button's place on the screen from the report.
std::optional<std::pair<double, double>> Button(const std::string& report,
                                                const std::string& name) {
  std::smatch m;
  const std::regex re("\"name\":\"" + name + R"(","x":([-0-9.e]+),"y":([-0-9.e]+))");
  if (!std::regex_search(report, m, re)) return std::nullopt;
  return std::pair{std::stod(m[1]), std::stod(m[2])};
}

TEST(ScreenShapeGame, WideScreensShowTheWorldToTheirEdgesAndNarrowOnesKeepBars) {
  struct Case {
    int width, height;
    double stage_left, stage_top, stage_width;
    int bar_left, bar_top;  // black columns at each side, rows above and below
  } cases[] = {
      {800, 480, 0, 0, 800, 0, 0},
      {2560, 1080, 380, 0, 1800, 0, 0},     // the widest of the 21:9 kind
      {1200, 540, 150, 0, 900, 0, 0},       // 20:9, a phone held sideways
      {1024, 768, 0, 76.8, 1024, 0, 76},    // 4:3
      {3840, 1080, 1020, 0, 1800, 624, 0},  // 32:9: past 21:9, bars beside
  };
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
    TempDir dir;
    // The menu, and a run just begun from its Play button.
    const std::string w = std::to_string(c.width), h = std::to_string(c.height);
    const GameRun menu =
        RunGame({"--headless", "--frames", "60", "--width", w, "--height", h, "--data-dir",
                 dir.path + "/data", "--report", "--screenshot", dir.path + "/menu.png"});
    ASSERT_EQ(menu.exit_code, 0) << at << menu.err;
    const std::vector<double> stage = Stage(menu.out);
    ASSERT_EQ(stage.size(), 4u) << at << menu.out;
    EXPECT_NEAR(stage[0], c.stage_left, 0.5) << at;
    EXPECT_NEAR(stage[1], c.stage_top, 0.5) << at;
    EXPECT_NEAR(stage[2], c.stage_width, 0.5) << at;
    EXPECT_NEAR(stage[3], c.stage_width * 0.6, 0.5) << at << ": the stage keeps its shape";
    const auto go = Button(menu.out, "Go");
    ASSERT_TRUE(go.has_value()) << at << menu.out;
    // The Play button is where the stage puts it: design (400, 290).
    EXPECT_NEAR(go->first, c.stage_left + 400 * c.stage_width / 800, 1) << at;
    EXPECT_NEAR(go->second, c.stage_top + 290 * c.stage_width / 800, 1) << at;
    const std::string tap = std::to_string(go->first) + " " + std::to_string(go->second);
    const GameRun run =
        RunGame({"--headless", "--frames", "150", "--width", w, "--height", h, "--data-dir",
                 dir.path + "/data2", "--input",
                 dir.Write("go.txt", "0.5 down " + tap + "\n0.55 up " + tap + "\n2.2 back\n"),
                 "--report", "--screenshot", dir.path + "/run.png"});
    ASSERT_EQ(run.exit_code, 0) << at << run.err;
    EXPECT_EQ(ReportField(run.out, "page"), "\"MainPage\"") << at << ": the tap started a run";
    EXPECT_EQ(ReportField(run.out, "open_windows"), "1") << at << ": the back key paused it";
    // The pause button keeps 30 design units from the screen's top-left
    // corner, however much world the screen shows beside the stage, also
    // once the camera has moved on and the pause window is open.
    const auto pause = Button(run.out, "Gamepause");
    ASSERT_TRUE(pause.has_value()) << at << run.out;
    const double unit = c.stage_width / 800;
    EXPECT_NEAR(pause->first, c.bar_left + 30 * unit, 1) << at;
    EXPECT_NEAR(pause->second, c.stage_top + 28 * unit, 1) << at;
    for (const char* shot : {"/menu.png", "/run.png"}) {
      const std::optional<Image> image = ReadPng(dir.path + shot);
      ASSERT_TRUE(image.has_value()) << at << shot;
      ASSERT_EQ(image->width, c.width);
      const Bars bars = FindBars(*image);
      EXPECT_EQ(bars.left, c.bar_left) << at << shot << ": black columns at the left";
      EXPECT_EQ(bars.right, c.bar_left) << at << shot << ": black columns at the right";
      EXPECT_NEAR(bars.top, c.bar_top, 1) << at << shot << ": black rows at the top";
      EXPECT_NEAR(bars.bottom, c.bar_top, 1) << at << shot << ": black rows at the bottom";
      EXPECT_FALSE(bars.black_inside) << at << shot << ": a black column or row in the picture";
    }
  }
}

}  // namespace
}  // namespace rw::test
