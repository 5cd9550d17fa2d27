// App icons in the real game: the web server named by `--setting web_host`
// serves the banner's icon once, the file is kept in Resources/ under the
// data folder (relative or absolute), and later processes read it from
// there without a request.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

Image Flat(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image image{size, size, {}};
  for (int i = 0; i < size * size; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
  return image;
}

// A web server with one icon and a game service that answers every post
// with an empty success.
struct IconServers {
  IconServers() {
    web.Route("/images/icon/banner_app.png", [](const RecordedRequest&) {
      return TestReply{200, EncodePng(Flat(64, 20, 200, 60)), "image/png"};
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

}  // namespace
}  // namespace rw::test
