// The real game, headless, against the real game service
// (ropewick-service) on 127.0.0.1 with its SQLite store in a temporary
// folder: a first start registers the install, the next gets the
// configuration, the banner's icon comes from the service and is then
// read from the cache, and a run's best score shows in the leaderboard
// window of a second install.

#if defined(ROPEWICK_HAS_SERVICE)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/png.h"
#include "support/http_server.h"
#include "support/run_game.h"
#include "support/service_process.h"

namespace rw::test {
namespace {

constexpr const char* kMenuHigh = "260 380";
constexpr const char* kMenuGo = "400 290";
constexpr const char* kRank = "540 380";
constexpr const char* kHighMenu = "260 330";

class ServiceGameTest : public ::testing::Test {
 protected:
  ServiceGameTest()
      : config(dir.Write("service.conf", "icons = " + std::string(ROPEWICK_SOURCE_DIR) +
                                             "/service/example/icons\n"
                                             "app_id = 25\n"
                                             "update_version = 1\n"
                                             "config_version = 3\n"
                                             "banner_app_id = com.example.winterswing\n"
                                             "banner_icon = winter_swing\n"
                                             "welcome_gems = 5\n")),
        service(dir.path, {"--config", config, "--database", "sqlite:service.sqlite"}) {}

  // Runs an install (its own data folder) against the service.
  AssetNode Run(const std::string& install, int frames,
                const std::vector<std::pair<double, std::string>>& taps = {},
                const std::string& web_host = "") {
    std::vector<std::string> args{
        "--headless",
        "--frames",
        std::to_string(frames),
        "--data-dir",
        Data(install),
        "--input",
        dir.Write(install + ".txt", TapScript(taps)),
        "--report",
        "--setting",
        "sync_host=http://127.0.0.1",
        "--pref-string",
        "ProxyPort=" + std::to_string(service.port()),
        "--setting",
        "web_host=" + (web_host.empty() ? service.url() + "/" : web_host)};
    const GameRun run = RunGame(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    return ParseAsset("report", run.out);
  }
  std::string Data(const std::string& install) const { return dir.path + "/" + install; }
  std::unique_ptr<SqlitePrefs> Prefs(const std::string& install) const {
    return SqlitePrefs::Open(Data(install) + "/prefs.sqlite");
  }
  static bool HasButton(const AssetNode& report, const std::string& name) {
    const AssetNode b = report["buttons"];
    for (std::size_t i = 0; i < b.size(); ++i)
      if (b.at(i).RequireString("name") == name) return true;
    return false;
  }

  TempDir dir;
  std::string config;
  svc::test::ServiceProcess service;
};

TEST_F(ServiceGameTest, FirstStartRegistersTheNextGetsTheConfigurationAndTheBannerIconIsCached) {
  ASSERT_TRUE(service.listening()) << service.Log();
  Run("a", 60);  // one second: the first contact at 0.3 s
  {
    auto prefs = Prefs("a");
    EXPECT_EQ(prefs->GetInt("activate").value_or(0), 1);
    EXPECT_EQ(prefs->GetInt("GemNum").value_or(0), 5);  // the service's welcome gems
  }
  Run("a", 60);  // the configuration request
  {
    auto prefs = Prefs("a");
    EXPECT_EQ(prefs->GetString("flowtui_appleId").value_or(""), "com.example.winterswing");
    EXPECT_EQ(prefs->GetString("flowtujian_icon").value_or(""), "winter_swing");
    EXPECT_EQ(prefs->GetInt("web_config_version").value_or(0), 3);
    EXPECT_EQ(prefs->GetInt("GemNum").value_or(0), 5);  // granted once only
  }
  // Once the network is known the first page entry loads the icon and the
  // next one shows it.
  const std::string cached = Data("a") + "/Resources/winter_swing.png";
  const std::vector<std::pair<double, std::string>> pages{{1.0, kMenuHigh}, {2.5, kHighMenu}};
  const AssetNode shown = Run("a", 240, pages);
  EXPECT_TRUE(HasButton(shown, "FlowAds"));
  ASSERT_TRUE(std::filesystem::exists(cached));
  const auto icon = ReadPng(cached);
  const auto served =
      ReadPng(std::string(ROPEWICK_SOURCE_DIR) + "/service/example/icons/winter_swing.png");
  ASSERT_TRUE(icon && served);
  EXPECT_EQ(icon->rgba, served->rgba);
  // With the icon server gone the banner still shows: from the cache.
  const AssetNode again = Run("a", 240, pages, RefusingUrl() + "/");
  EXPECT_TRUE(HasButton(again, "FlowAds"));
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

TEST_F(ServiceGameTest, ARunsBestScoreShowsInTheLeaderboardOfASecondInstall) {
  ASSERT_TRUE(service.listening()) << service.Log();
  // Install a plays a run: Go, no taps, the figure falls; the new best is
  // posted at quit.
  const AssetNode played = Run("a", 900, {{0.5, kMenuGo}});
  ASSERT_FALSE(played["last_score"].IsNull()) << "the run did not end";
  const int best = static_cast<int>(played["high_score"].AsFloat());
  ASSERT_GT(best, 0);

  // Install b opens the leaderboard.
  const AssetNode board = Run("b", 150, {{0.5, kRank}});
  ASSERT_FALSE(board["host_window"].IsNull());
  const AssetNode lines = board["host_window"].RequireArray("lines");
  std::vector<std::string> text;
  for (std::size_t i = 0; i < lines.size(); ++i) text.push_back(lines.at(i).AsString());
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text[0], "Leaderboard");
  EXPECT_EQ(text[1], "1.");
  EXPECT_EQ(text[3], std::to_string(best));
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

}  // namespace
}  // namespace rw::test

#endif
