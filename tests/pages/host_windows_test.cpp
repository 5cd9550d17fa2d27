// The game's scene with the desktop host: the commands nothing in the game
// sends yet (toasts, dialogs, shares) shown as the host has the game draw
// them, drawn by the real headless renderer (host_dialog.png and
// host_toast.png in the test's working folder).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/desktop_host.h"
#include "data/game_data.h"
#include "pages/game_scene.h"
#include "pages/host_windows.h"
#include "platform/app.h"
#include "platform/density.h"
#include "platform/host.h"
#include "platform/png.h"
#include "platform/render_software.h"
#include "platform/services.h"
#include "support/data_fixture.h"
#include "support/game_textures.h"

namespace rw::test {
namespace {

class CopyingActions : public HostActions {
 public:
  bool OpenUrl(const std::string&) override { return false; }
  Shared Share(const std::string& text) override {
    copied = text;
    return Shared::kCopied;
  }
  std::string copied;
};

class HostWindowsTest : public DataTest {
 protected:
  HostWindowsTest() {
    auto actions = std::make_unique<CopyingActions>();
    copying = actions.get();
    desktop = std::make_unique<DesktopHost>(HostConfig{}, std::move(actions));
    engine.RemoveFrameService(&host);
    GetServices().host = desktop.get();
    engine.AddFrameService(desktop.get());
    engine.SetRenderBackend(&renderer);
    AddGameTextures(engine);
    BuildGameScene(engine, AppOptions{});
    RunFrames(30);  // the menu is shown
    windows = engine.Find(kHostWindowsTarget)->GetBehaviour<HostWindows>();
  }
  ~HostWindowsTest() override {
    engine.SetRenderBackend(nullptr);
    engine.RemoveFrameService(desktop.get());
    GetServices().host = &host;
    engine.AddFrameService(&host);
  }
  void Shot(const std::string& path) {
    const Image shot = renderer.Capture(engine);
    ASSERT_TRUE(WritePng(path, shot));
  }

  SoftwareRenderer renderer{800, 480};
  std::unique_ptr<DesktopHost> desktop;
  CopyingActions* copying = nullptr;
  HostWindows* windows = nullptr;
};

TEST_F(HostWindowsTest, ADialogShowsTheWrappedTextUntilATapAnywhere) {
  ASSERT_NE(windows, nullptr);
  GameData::ShowWindows("not sent", "A new version of the game is out: get it in the store now");
  RunFrames(1);
  ASSERT_EQ(windows->shown(), "dialog");
  EXPECT_EQ(windows->lines(),
            (std::vector<std::string>{"Ropewick", "A new version of the game is out:",
                                      "get it in the store now", "Tap to close"}));
  RunFrames(1);
  Shot("host_dialog.png");
  // A tap on the window's corner, where nothing else of the dialog is.
  Press(30, 30);
  RunFrames(2);
  Release(30, 30);
  RunFrames(2);
  EXPECT_EQ(windows->shown(), "");
  EXPECT_EQ(engine.Find("DialogWin"), nullptr);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(HostWindowsTest, AToastGoesByItselfAndAShareCopiesTheBestScore) {
  ASSERT_NE(windows, nullptr);
  GameData::TostMessage("Saved");
  RunFrames(1);
  EXPECT_EQ(windows->toast(), "Saved");
  EXPECT_EQ(windows->shown(), "");  // a toast is no window: the page keeps its presses
  RunFor(2.6);
  EXPECT_EQ(windows->toast(), "");
  EXPECT_EQ(engine.Find("Toast"), nullptr);

  desktop->onEvent(std::string("SubmitScoreAuto") + '\0', "2750");
  desktop->onEvent("Share", "vell");
  RunFrames(2);
  EXPECT_NE(copying->copied.find("2750"), std::string::npos);
  EXPECT_EQ(windows->toast(), "Copied to the clipboard");
  Shot("host_toast.png");
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(HostWindowsTest, TextsAreMadeAtTheScreensDensityAndKeepTheirSizeOnTheStage) {
  ASSERT_NE(windows, nullptr);
  struct Shown {
    Vec2 size;
    int texel_height = 0;
  };
  auto show_dialog = [&](int density) {
    SetTextureDensity(density);
    GameData::ShowWindows("not sent", "Density " + std::to_string(density));
    RunFrames(1);
    Shown shown;
    const GameObject* window = engine.Find("DialogWin");
    const GameObject* text = window ? window->FindDescendant("text") : nullptr;
    if (text && text->renderer()) {
      shown.size = text->renderer()->size;
      if (const Image* image = engine.textures().Get(text->renderer()->texture))
        shown.texel_height = image->height;
    }
    Press(30, 30);
    RunFrames(2);
    Release(30, 30);
    RunFrames(2);
    return shown;
  };
  const Shown at1 = show_dialog(1);  // made at two texels a unit, as on a scaled-up window
  const Shown at3 = show_dialog(3);  // a phone: three
  SetTextureDensity(1);
  ASSERT_GT(at1.texel_height, 0);
  EXPECT_NEAR(at3.texel_height, at1.texel_height * 3 / 2, 2);
  EXPECT_NEAR(at3.size.y, at1.size.y, 0.02f * at1.size.y);
  EXPECT_EQ(ErrorCount(), 0);
}

// The longest name the service takes, in its widest letters: on the board
// it stays clear of its score, in the name field (shown and being edited)
// inside the box; the real renderer's pixels right of the box are the
// window's own.
TEST_F(HostWindowsTest, AWideNameStaysInItsColumnAndInsideTheNameBox) {
  ASSERT_NE(windows, nullptr);
  const std::string wide(18, 'W');
  GameData::PlayerName = wide;
  TableRef rows = ParamTable::Make();
  rows->Set("1", ParamTable::Make({{"rank", 1}, {"score", 19420}, {"name", wide}, {"you", 0}}));
  rows->Set("2", ParamTable::Make({{"rank", 2}, {"score", 9730}, {"name", "Calm Otter 25"}}));
  windows->ShowLeaderBoard(
      ParamTable::Make({{"request", 1}, {"state", "service"}, {"rows", rows}, {"player_rank", 0}}));
  RunFrames(2);
  ASSERT_EQ(windows->shown(), "leaderboard");

  // The left and right edges, in screen pixels, of the text placed at
  // design (x, y) of the window (the stage is the 800 x 480 screen here: a
  // design unit a pixel).
  auto edges = [&](float x, float y) -> std::pair<float, float> {
    const GameObject* window = engine.Find("LeaderboardWin");
    for (const GameObject* child : window ? window->children() : std::vector<GameObject*>{}) {
      const Vec3 at = child->localPosition();
      if (child->name() != "text" || !child->renderer() || std::abs(at.x * 100 - x) > 0.5f ||
          std::abs(-at.y * 100 - y) > 0.5f)
        continue;
      const SpriteRenderer& r = *child->renderer();
      const float left = 400 + (at.x - r.pivot.x * r.size.x) * 100;
      return {left, left + r.size.x * 100};
    }
    return {0, 0};
  };
  auto box_right = [&] {
    const GameObject* box = engine.Find("NameBox");
    return box ? 400 + (box->localPosition().x + box->renderer()->size.x) * 100 : 0.0f;
  };
  // The field's row right of the box, to the window's side: nothing of
  // the name is drawn there.
  auto clear_right_of_box = [&] {
    const Image shot = renderer.Capture(engine);
    const int x0 = static_cast<int>(box_right()) + 3;
    auto at = [&](int x, int y) { return &shot.rgba[(static_cast<std::size_t>(y) * 800 + x) * 4]; };
    const std::uint8_t* body = at(x0 + 4, 240);  // an empty place of the window's body
    int stray = 0;
    for (int y = 322; y <= 338; ++y)
      for (int x = x0; x < x0 + 12; ++x)
        for (int c = 0; c < 3; ++c) stray += std::abs(at(x, y)[c] - body[c]) > 24;
    return stray;
  };

  // The first row's name and score (assets/windows/host_windows.json's
  // "rows"), and the name in the field ("name_field": box_x + pad, y).
  const auto row_name = edges(-128, -134);
  const auto row_score = edges(160, -134);
  const auto field_name = edges(-40, 90);
  ASSERT_GT(row_name.second, 0);
  ASSERT_GT(row_score.second, 0);
  ASSERT_GT(field_name.second, 0);
  EXPECT_LT(row_name.second, row_score.first - 4);
  EXPECT_LE(field_name.second, box_right());
  EXPECT_EQ(clear_right_of_box(), 0);
  Shot("host_wide_name.png");

  // Editing: a tap on the box, the same name typed again; the text and
  // the caret after it stay in the box.
  Press(450, 330);
  RunFrames(2);
  Release(450, 330);
  RunFrames(2);
  ASSERT_TRUE(windows->editing_name());
  engine.QueueInput({InputKind::Text, 0, 0, true, EditKey::None, true, wide});
  RunFrames(2);
  EXPECT_EQ(windows->edited_name(), wide);
  const GameObject* window = engine.Find("LeaderboardWin");
  const GameObject* caret = window ? window->FindDescendant("NameCaret") : nullptr;  // blinking
  ASSERT_NE(caret, nullptr);
  EXPECT_LE(400 + (caret->localPosition().x + caret->renderer()->size.x) * 100, box_right());
  EXPECT_EQ(clear_right_of_box(), 0);
  Shot("host_wide_name_editing.png");
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace rw::test
