// The real game against a service that names a new recommended app at
// every launch, with ids of any length: the preferences file stays small.
// An id past the length limit is refused (that reply's handling stops), and
// the mark of an app no longer offered goes, so launches do not add rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/prefs_sqlite.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

std::string ConfigNaming(const std::string& app_id) {
  return R"({"state":"success","type":1,"CongfigVersion":4,"iosid":"rate.app","updateVer":9,)"
         R"("Submit_Cha":30,"InAdShow":1,"TuiRate":6,"TuiIcon":"icon_b","TuiAppId":")" +
         app_id +
         R"(","IAd_Show":1,"IAd_Unit":"unit-1","FlowTuiIcon":"flow_b",)"
         R"("FlowTuiAppleId":")" +
         app_id + R"("})";
}

TEST(ServiceStoreGame, LaunchesNamingNewAppsDoNotGrowThePreferences) {
  TempDir dir;
  const std::string data = dir.path + "/data";
  auto launch = [&](const std::string& app_id, const std::vector<std::string>& extra) {
    TestHttpServer service;
    service.RouteText("/", ConfigNaming(app_id));
    const std::string port = service.url().substr(service.url().rfind(':') + 1);
    // Activated before: the game asks for its configuration at start.
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "60",
                                     "--data-dir",
                                     data,
                                     "--setting",
                                     "sync_host=" + LoopbackBaseUrl(),
                                     "--pref-string",
                                     "ProxyPort=" + port,
                                     "--pref-int",
                                     "activate=1"};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun run = RunGame(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_GE(service.Count("/"), 1);
  };
  auto id = [](int i) { return "app." + std::to_string(i) + std::string(100, 'x'); };
  // Each launch the player has seen the app offered before.
  launch(id(0), {});
  for (int i = 1; i < 6; ++i) launch(id(i), {"--pref-int", id(i - 1) + "_tui=1"});
  const auto size_after_ids = std::filesystem::file_size(data + "/prefs.sqlite");
  // A 256 KiB id: refused.
  launch("app." + std::string(256u << 10, 'y'), {});
  launch("app." + std::string(256u << 10, 'z'), {});

  auto prefs = SqlitePrefs::Open(data + "/prefs.sqlite");
  EXPECT_EQ(prefs->GetString("tujian_appId"), id(5));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(prefs->GetInt(id(i) + "_tui").has_value()) << i;
  EXPECT_EQ(std::filesystem::file_size(data + "/prefs.sqlite"), size_after_ids);
  EXPECT_LT(size_after_ids, 64u << 10);
}

}  // namespace
}  // namespace rw::test
