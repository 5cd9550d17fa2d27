// The recommended-app prompt of the real game against the wall clock: it
// opens a period after the last one, and when the coarse clock went back
// (an hour at a daylight-saving change, 23 hours from a 31st to the 1st,
// eleven months at a year's end) it waits a period from then, neither
// opening minutes after the last one nor staying off for months.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/public_methods.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

TEST(PromptClockGame, ThePromptWaitsAPeriodFromAClockThatWentBack) {
  TestHttpServer service;  // makes the network known
  service.RouteText("/", R"({"state":"success"})");
  const std::string port = service.url().substr(service.url().rfind(':') + 1);
  TempDir dir;
  // The high-score page offers the prompt (seed 1 draws it there).
  const std::string script = dir.Write("high.txt", "1.0 down 260 380\n1.05 up 260 380\n");
  const int now = publicMethods::GetTimes();
  const int period = 10000;
  struct Case {
    const char* what;
    int last;  // "LastPopTuiTimes" before the run
    bool shown;
  } cases[] = {
      {"a period ago", now - period - 60, true},
      {"within the period", now - period + 600, false},
      {"an hour ahead", now + 3600, false},
      {"23 hours ahead", now + 23 * 3600, false},
      {"on the 31st of December", 2592000 * 12 + 86400 * 31 + 86399, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = dir.path + "/" + std::to_string(&c - cases);
    const GameRun run = RunGame({"--headless",
                                 "--frames",
                                 "150",
                                 "--seed",
                                 "1",
                                 "--report",
                                 "--input",
                                 script,
                                 "--data-dir",
                                 data,
                                 "--setting",
                                 "sync_host=" + LoopbackBaseUrl(),
                                 "--pref-string",
                                 "ProxyPort=" + port,
                                 "--pref-string",
                                 "tujian_icon=tui_app",
                                 "--pref-string",
                                 "tujian_appId=app.tui",
                                 "--pref-int",
                                 "tuijian_Rate=10",
                                 "--pref-int",
                                 "LastPopTuiTimes=" + std::to_string(c.last)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.find(R"("name":"view")") != std::string::npos, c.shown) << run.out;
    const int stored = SqlitePrefs::Open(data + "/prefs.sqlite")->GetInt("LastPopTuiTimes").value();
    if (c.shown || c.last > now) {
      // Shown, or the clock went back: the period counts from this run.
      EXPECT_GE(stored, now);
      EXPECT_LT(stored, now + 120);
    } else {
      EXPECT_EQ(stored, c.last);
    }
  }
}

}  // namespace
}  // namespace rw::test
