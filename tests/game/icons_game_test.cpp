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
    web.Route("/images/icon/banner_app.png", [this](const RecordedRequest&) {
      return TestReply{200, EncodePng(Flat(64, 20, 200, 60)), "image/png"};
    });
    service.RouteText("/", R"({"state":"success"})");
  }
  // The flags of an online run that names a banner app and goes from the
  // menu to the high-score page, whose banner loads its icon (the menu's
  // came too early: it shows before the network is known).
  std::vector<std::string> Args(const std::string& data_dir, const std::string& script) const {
    const std::string port = service.url().substr(service.url().rfind(':') + 1);
    return {"--headless",
            "--frames",
            "180",
            "--input",
            script,
            "--data-dir",
            data_dir,
            "--setting",
            "web_host=" + web.url(),
            "--setting",
            "sync_host=" + LoopbackBaseUrl(),
            "--pref-string",
            "ProxyPort=" + port,
            "--pref-string",
            "flowtujian_icon=banner_app",
            "--pref-string",
            "flowtui_appleId=app.banner"};
  }
  TestHttpServer web;
  TestHttpServer service;
};

TEST(IconsGame, TheBannerIconIsFetchedOnceFromTheWebHostAndThenReadFromTheCache) {
  IconServers servers;
  TempDir dir;
  const std::string data = dir.path + "/data";
  const std::string script = dir.Write("high.txt", "1.0 down 260 380\n1.05 up 260 380\n");
  const GameRun first = RunGame(servers.Args(data, script));
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(servers.web.Count("/images/icon/banner_app.png"), 1) << first.err;
  EXPECT_TRUE(fs::is_regular_file(data + "/Resources/banner_app.png")) << first.err;

  const GameRun second = RunGame(servers.Args(data, script));
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(servers.web.Count("/images/icon/banner_app.png"), 1) << second.err;
}

}  // namespace
}  // namespace rw::test
