// A digit row drawn by the real headless renderer and written as a PNG
// (digit_row_305.png in the test's working folder).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/render_software.h"
#include "score/digit_templates.h"
#include "score/game_score_script.h"
#include "support/engine_fixture.h"

namespace {

class DigitRowScreenshotTest : public rw::test::EngineTest {};

TEST_F(DigitRowScreenshotTest, ThreeHundredFiveIsCentredOnTheRow) {
  rw::SoftwareRenderer renderer(800, 480);
  rw::GameObject* cam = engine.CreateObject("Main Camera");
  cam->AddCamera().background = {0.45f, 0.7f, 0.9f, 1};  // a sky, so the outline shows
  cam->SetLocalPosition({0, 0, -10});
  engine.SetMainCamera(cam);
  engine.SetRenderBackend(&renderer);
  RegisterDigitTemplates(engine);

  GameScoreScript* row = MakeDigitRow(engine, nullptr, "score");
  row->gameObject()->SetPosition({0, 0.5f, 0});  // centre of the screen, 50 px up
  row->wei = 5;
  row->init();
  row->setNumber(305);
  RunFrames(1);
  const rw::Image shot = renderer.Capture(engine);
  const std::string path = "digit_row_305.png";
  ASSERT_TRUE(rw::WritePng(path, shot));
  const auto back = rw::ReadPng(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width, 800);
  ASSERT_EQ(back->height, 480);

  // Columns holding white glyph pixels: three runs (the digits), centred on x = 400.
  std::vector<bool> ink(800, false);
  int top = 480, bottom = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 4;
      if (back->rgba[i] > 230 && back->rgba[i + 1] > 230 && back->rgba[i + 2] > 230) {
        ink[static_cast<std::size_t>(x)] = true;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < 800; ++x) {
    if (!ink[static_cast<std::size_t>(x)]) continue;
    if (runs.empty() || runs.back().second != x - 1) runs.push_back({x, x});
    runs.back().second = x;
  }
  ASSERT_EQ(runs.size(), 3u);
  // 0.5 world units = 50 px between digit centres: 350, 400, 450.
  const int centres[] = {350, 400, 450};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR((runs[i].first + runs[i].second) / 2.0, centres[i], 4) << i;
  EXPECT_NEAR((top + bottom) / 2.0, 240 - 50, 6);
}

}  // namespace
