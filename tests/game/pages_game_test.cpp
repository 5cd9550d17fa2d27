// The controller, the pause window and the prompts in the real game,
// headless and driven by input scripts; outcomes read from --report.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/png.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

constexpr const char* kMenuGo = "400 290";
constexpr const char* kMenuHigh = "260 380";

struct Tap {
  double at;  // seconds
  std::string where;
};

std::string Script(const std::vector<Tap>& taps) {
  std::string script;
  for (const Tap& t : taps) {
    script += std::to_string(t.at) + " down " + t.where + "\n";
    script += std::to_string(t.at + 0.05) + " up " + t.where + "\n";
  }
  return script;
}

// Runs the game for `frames` frames of 1/60 s on the data folder of dir.
AssetNode RunGameFor(const TempDir& dir, const std::vector<Tap>& taps, int frames,
                     std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--headless",
                                "--frames",
                                std::to_string(frames),
                                "--data-dir",
                                dir.path + "/data",
                                "--input",
                                dir.Write("taps.txt", Script(taps)),
                                "--report"};
  args.insert(args.end(), extra.begin(), extra.end());
  const GameRun run = RunGame(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return ParseAsset("report", run.out);
}

// Settings that make the network known as available: a sync address (the
// host answers the network question by it) on a server that answers, so no
// failed request takes the network away again.
class Service {
 public:
  Service() {
    server.Route("/", [](const RecordedRequest&) { return TestReply{200, "{}"}; });
  }
  ~Service() { server.Stop(); }
  std::vector<std::string> Flags() const {
    return {"--setting", "sync_host=" + LoopbackBaseUrl(), "--pref-string",
            "ProxyPort=" + std::to_string(server.port())};
  }
  TestHttpServer server;
};

bool HasCommand(const AssetNode& report, const std::string& first) {
  const AssetNode commands = report["host_commands"];
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (commands.at(i).at(0).AsString() == first) return true;
  return false;
}

// "x y" of the reported button, or "" when it is not there.
std::string ButtonAt(const AssetNode& report, const std::string& name) {
  const AssetNode buttons = report["buttons"];
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const AssetNode b = buttons.at(i);
    if (b.RequireString("name") == name)
      return std::to_string(static_cast<int>(b.RequireFloat("x"))) + " " +
             std::to_string(static_cast<int>(b.RequireFloat("y")));
  }
  return "";
}

TEST(PagesGameTest, TheMenuIsShownAtOnceAndTheOnlineCheckComesAfterAThirdOfASecond) {
  TempDir dir;
  const AssetNode first = RunGameFor(dir, {}, 2);
  EXPECT_EQ(first["page"].AsString(), "MenuPage");
  EXPECT_FALSE(ButtonAt(first, "Go").empty());
  EXPECT_EQ(ButtonAt(first, "Go"), kMenuGo);                        // in place: no slide
  EXPECT_FALSE(HasCommand(RunGameFor(dir, {}, 17), "GetNetWork"));  // 0.27 s
  EXPECT_TRUE(HasCommand(RunGameFor(dir, {}, 24), "GetNetWork"));   // 0.38 s
}

TEST(PagesGameTest, ASecondPageChangeDuringASlideIsIgnored) {
  TempDir dir;
  // High is pressed while the play page is still sliding in.
  const AssetNode r = RunGameFor(dir, {{0.2, kMenuGo}, {0.4, kMenuHigh}}, 90);
  EXPECT_EQ(r["page"].AsString(), "MainPage");
  EXPECT_FALSE(ButtonAt(r, "Gamepause").empty());
  EXPECT_TRUE(ButtonAt(r, "High").empty());
}

TEST(PagesGameTest, PauseStopsTheGameUntilTheWindowIsTapped) {
  TempDir dir;
  const AssetNode playing = RunGameFor(dir, {{0.2, kMenuGo}}, 60);
  const std::string pause = ButtonAt(playing, "Gamepause");
  ASSERT_FALSE(pause.empty());
  // The window covers the screen, so a second press on the pause button's
  // place lands on the window: it is made while the window is still opening.
  const std::vector<Tap> paused{{0.2, kMenuGo}, {0.8, pause}};
  const AssetNode a = RunGameFor(dir, paused, 150);
  const AssetNode b = RunGameFor(dir, paused, 180);
  for (const AssetNode* r : {&a, &b}) {
    EXPECT_EQ((*r)["open_windows"].AsFloat(), 1);
    EXPECT_FALSE(ButtonAt(*r, "Black").empty());
  }
  // The game step stands still while the window is open.
  ASSERT_FALSE(a["head"].IsNull());
  EXPECT_EQ(a["head"].RequireFloat("x"), b["head"].RequireFloat("x"));
  EXPECT_EQ(a["head"].RequireFloat("y"), b["head"].RequireFloat("y"));

  std::vector<Tap> resumed = paused;
  resumed.push_back({3.0, ButtonAt(a, "Black")});
  const AssetNode c = RunGameFor(dir, resumed, 240);
  const AssetNode d = RunGameFor(dir, resumed, 255);
  EXPECT_EQ(c["open_windows"].AsFloat(), 0);
  EXPECT_TRUE(ButtonAt(c, "Black").empty());
  // The game steps again: the figure moves (or the run has ended meanwhile).
  ASSERT_FALSE(c["head"].IsNull());
  if (!d["head"].IsNull()) {
    EXPECT_NE(c["head"].RequireFloat("y"), d["head"].RequireFloat("y"));
  }
}

TEST(PagesGameTest, PromptsOnTheHighScorePageAreRationed) {
  // The high-score page is entered after the online check; each run draws
  // between the two prompts with its own seed.
  struct Case {
    const char* what;
    bool online;
    std::vector<std::string> prefs;
    bool tuijian_possible;
  } cases[] = {
      {"no network",
       false,
       {"--pref-int", "tuijian_Rate=10", "--pref-string", "tujian_icon=icon", "--pref-string",
        "tujian_appId=app.one"},
       false},
      {"rate 0",
       true,
       {"--pref-string", "tujian_icon=icon", "--pref-string", "tujian_appId=app.one"},
       false},
      {"app viewed",
       true,
       {"--pref-int", "tuijian_Rate=10", "--pref-string", "tujian_icon=icon", "--pref-string",
        "tujian_appId=app.one", "--pref-int", "app.one_tui=1"},
       false},
      {"rate 10",
       true,
       {"--pref-int", "tuijian_Rate=10", "--pref-string", "tujian_icon=icon", "--pref-string",
        "tujian_appId=app.one", "--pref-string", "RateAppId=rate.id"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int shown = 0;
    const int seeds = c.tuijian_possible ? 4 : 2;
    for (int seed = 1; seed <= seeds; ++seed) {
      TempDir dir;
      std::vector<std::string> extra = c.prefs;
      extra.insert(extra.end(), {"--seed", std::to_string(seed)});
      Service service;
      if (c.online) {
        const auto online = service.Flags();
        extra.insert(extra.end(), online.begin(), online.end());
      }
      const AssetNode r = RunGameFor(dir, {{0.5, kMenuHigh}}, 90, extra);
      ASSERT_EQ(r["page"].AsString(), "HighPage");
      // Android never shows the rate prompt.
      EXPECT_TRUE(ButtonAt(r, "like").empty());
      if (!ButtonAt(r, "view").empty()) ++shown;
      EXPECT_EQ(r["open_windows"].AsFloat(), ButtonAt(r, "view").empty() ? 0 : 1);
    }
    if (c.tuijian_possible) {
      EXPECT_GT(shown, 0);
    } else {
      EXPECT_EQ(shown, 0);
    }
  }
}

// The recommended-app prompt as drawn: each button's caption lies on the
// button's face (not over its darker lip or the window below it). The face
// is found in the picture down a column left of the caption, from a row
// surely on it; the caption is its white.
TEST(PagesGameTest, ThePromptsCaptionsLieOnTheirButtonsFaces) {
  TempDir dir;
  Service service;
  std::vector<std::string> extra{
      "--pref-int",    "tuijian_Rate=10",       "--pref-string", "tujian_icon=icon",
      "--pref-string", "tujian_appId=app.one",  "--seed",        "1",
      "--screenshot",  dir.path + "/prompt.png"};
  const auto online = service.Flags();
  extra.insert(extra.end(), online.begin(), online.end());
  const AssetNode r = RunGameFor(dir, {{0.5, kMenuHigh}}, 90, extra);
  ASSERT_FALSE(ButtonAt(r, "view").empty());
  const std::optional<Image> shot = ReadPng(dir.path + "/prompt.png");
  ASSERT_TRUE(shot);
  auto px = [&](int x, int y) {
    return &shot->rgba[(static_cast<std::size_t>(y) * shot->width + x) * 4];
  };
  auto differ = [&](const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  };
  for (const char* name : {"view", "close"}) {
    SCOPED_TRACE(name);
    std::istringstream at(ButtonAt(r, name));
    int cx = 0, cy = 0;
    at >> cx >> cy;
    ASSERT_TRUE(cx > 70 && cx + 70 < shot->width && cy > 30 && cy + 30 < shot->height);
    // The face: the run of rows like the one 8 above the button's middle.
    const std::uint8_t* face = px(cx - 60, cy - 8);
    int face_top = cy - 8, face_bottom = cy - 8;
    while (face_top > 0 && differ(px(cx - 60, face_top - 1), face) <= 70) --face_top;
    while (face_bottom + 1 < shot->height && differ(px(cx - 60, face_bottom + 1), face) <= 70)
      ++face_bottom;
    int ink_top = 0, ink_bottom = 0;
    for (int y = cy - 24; y <= cy + 24; ++y)
      for (int x = cx - 50; x <= cx + 50; ++x)
        if (px(x, y)[0] >= 240 && px(x, y)[1] >= 240 && px(x, y)[2] >= 240) {
          if (!ink_top) ink_top = y;
          ink_bottom = y;
        }
    ASSERT_GT(ink_top, 0);
    EXPECT_GE(ink_top, face_top);
    EXPECT_LE(ink_bottom, face_bottom);
  }
}

}  // namespace
}  // namespace rw::test
