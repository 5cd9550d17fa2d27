// App icons in the real game: the web server named by `--setting web_host`
// serves the banner's icon once, the file is kept in Resources/ under the
// data folder (relative or absolute), and later processes read it from
// there without a request; the recommended-app prompt shows its cached
// icon in place of the packaged one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/http_server.h"
#include "support/png_bytes.h"
#include "support/run_game.h"
#include "support/solid_image.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

// A web server with one icon and a game service that answers every post
// with an empty success.
struct IconServers {
  IconServers() {
    web.Route("/images/icon/banner_app.png", [](const RecordedRequest&) {
      return TestReply{200, EncodePng(SolidImage(64, 64, 20, 200, 60)), "image/png"};
    });
    service.RouteText("/", R"({"state":"success"})");
  }
  // The flags of an online run that names a banner app. The first page's
  // banner comes too early to load (the network is not known yet).
  std::vector<std::string> Args(const std::string& data_dir, const std::string& script) const {
    const std::string port = service.url().substr(service.url().rfind(':') + 1);
    return {"--headless",    "--report",
            "--frames",      "300",
            "--input",       script,
            "--data-dir",    data_dir,
            "--setting",     "web_host=" + web.url(),
            "--setting",     "sync_host=" + LoopbackBaseUrl(),
            "--pref-string", "ProxyPort=" + port,
            "--pref-string", "flowtujian_icon=banner_app",
            "--pref-string", "flowtui_appleId=app.banner"};
  }
  TestHttpServer web;
  TestHttpServer service;
};

bool BannerShown(const GameRun& run) {
  return run.out.find(R"("name":"FlowAds")") != std::string::npos;
}

TEST(IconsGame, TheBannerIconIsFetchedOnceFromTheWebHostAndThenReadFromTheCache) {
  TempDir dir;
  // To the high-score page (its banner loads the icon) and back to the
  // menu (its banner shows the loaded icon).
  const std::string script = dir.Write(
      "high.txt", "1.0 down 260 380\n1.05 up 260 380\n2.5 down 260 330\n2.55 up 260 330\n");
  const std::string absolute = dir.path + "/absolute";
  struct Case {
    const char* what;
    std::string data_dir;  // as given to --data-dir
  } cases[] = {
      {"absolute data folder", absolute},
      // Relative to the working folder the game starts in (the test's).
      {"relative data folder", fs::relative(dir.path, fs::current_path()).string() + "/relative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IconServers servers;
    const GameRun first = RunGame(servers.Args(c.data_dir, script));
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(servers.web.Count("/images/icon/banner_app.png"), 1) << first.err;
    EXPECT_TRUE(fs::is_regular_file(c.data_dir + "/Resources/banner_app.png")) << first.err;
    EXPECT_TRUE(BannerShown(first)) << first.out;

    const GameRun second = RunGame(servers.Args(c.data_dir, script));
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(servers.web.Count("/images/icon/banner_app.png"), 1) << second.err;
    EXPECT_TRUE(BannerShown(second)) << second.out;
  }
}

// What the web server sends decides what the cache keeps: a large icon
// is kept scaled down to 256 pixels, once; one whose image data inflates
// past its header's picture is refused, nothing is cached, and the game
// plays on.
TEST(IconsGame, ALargeIconIsKeptSmallAndAnInflatingOneIsRefused) {
  TempDir dir;
  const std::string script = dir.Write(
      "high.txt", "1.0 down 260 380\n1.05 up 260 380\n2.5 down 260 330\n2.55 up 260 330\n");
  struct Case {
    const char* name;
    std::string png;
    int cached_side;  // 0: nothing cached
  } cases[] = {
      {"a 1024 x 1024 icon", EncodePng(SolidImage(1024, 1024, 20, 200, 60)), 256},
      {"16 x 16 claimed, 64 MiB inflated", PngWithZlib(16, 16, 6, ZerosZlib(64u << 20)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IconServers servers;
    servers.web.Route("/images/icon/banner_app.png", [&](const RecordedRequest&) {
      return TestReply{200, c.png, "image/png"};
    });
    const std::string data = dir.path + "/" + std::to_string(c.cached_side);
    const GameRun run = RunGame(servers.Args(data, script));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(servers.web.Count("/images/icon/banner_app.png"), 1) << run.err;
    const std::string cached = data + "/Resources/banner_app.png";
    if (c.cached_side == 0) {
      EXPECT_FALSE(fs::exists(cached));
      continue;
    }
    const std::optional<Image> kept = ReadPng(cached);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->width, c.cached_side);
    EXPECT_EQ(kept->height, c.cached_side);
    EXPECT_TRUE(BannerShown(run)) << run.out;
  }
}

// The pixels of a PNG that have exactly this colour.
int CountColour(const Image& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    n += image.rgba[i] == r && image.rgba[i + 1] == g && image.rgba[i + 2] == b;
  return n;
}

TEST(IconsGame, TheRecommendedAppPromptShowsTheCachedIcon) {
  IconServers servers;
  TempDir dir;
  const std::string data = dir.path + "/data";
  fs::create_directories(data + "/Resources");
  ASSERT_TRUE(WritePng(data + "/Resources/tui_app.png", SolidImage(64, 64, 250, 30, 240)));
  // The high-score page opens the prompt (the menu's comes before the
  // network is known); the shot is taken once it has flown in.
  const std::string script = dir.Write("high.txt", "1.0 down 260 380\n1.05 up 260 380\n");
  std::vector<std::string> args = servers.Args(data, script);
  args.insert(args.end(), {"--seed", "1", "--screenshot", dir.path + "/prompt.png", "--pref-string",
                           "tujian_icon=tui_app", "--pref-string", "tujian_appId=app.tui",
                           "--pref-int", "tuijian_Rate=10"});
  const GameRun run = RunGame(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_NE(run.out.find(R"("name":"view")"), std::string::npos) << "no prompt open: " << run.out;
  EXPECT_EQ(servers.web.Count("/images/icon/tui_app.png"), 0);
  const std::optional<Image> shot = ReadPng(dir.path + "/prompt.png");
  ASSERT_TRUE(shot.has_value());
  // The icon is drawn 64 x 64 design units large, on an 800 x 480 screen as
  // many pixels; the packaged star has none of this colour.
  EXPECT_GE(CountColour(*shot, 250, 30, 240), 60 * 60);
}

}  // namespace
}  // namespace rw::test
