// The game's scene with the desktop host: the commands nothing in the game
// sends yet (toasts, dialogs, shares) shown as the host has the game draw
// them, drawn by the real headless renderer (host_dialog.png and
// host_toast.png in the test's working folder).

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

}  // namespace
}  // namespace rw::test
