// A headless run against the game service does not depend on the
// network's timing: frames on the virtual clock wait for the replies asked
// for, so a reply is applied on the frame after its request, even in a
// short run, and the same seed, input script and replies give the same
// report however slowly the service answers.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

struct Played {
  std::string report;
  std::optional<int> activate;
  std::optional<std::string> rate_app;
  int requests = 0;
};

// One run against a service that answers every post after delay_ms.
Played PlayAgainstService(int delay_ms, const std::string& frames, const std::string& script) {
  TestHttpServer service;
  service.Route("/", [delay_ms](const RecordedRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    return TestReply{200, R"({"state":"success","type":1,"iosid":"app.rate"})"};
  });
  TempDir dir;
  const std::string port = service.url().substr(service.url().rfind(':') + 1);
  std::vector<std::string> args = {"--headless",
                                   "--frames",
                                   frames,
                                   "--seed",
                                   "11",
                                   "--data-dir",
                                   dir.path,
                                   "--report",
                                   "--setting",
                                   "sync_host=" + LoopbackBaseUrl(),
                                   "--pref-string",
                                   "ProxyPort=" + port};
  if (!script.empty()) args.insert(args.end(), {"--input", script});
  const GameRun run = RunGame(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  Played p;
  p.report = run.out;
  p.requests = service.Count("/");
  auto prefs = SqlitePrefs::Open(dir.path + "/prefs.sqlite");
  p.activate = prefs->GetInt("activate");
  p.rate_app = prefs->GetString("RateAppId");
  return p;
}

TEST(ServiceTimingGame, RepliesAreAppliedOnTheNextFrameWhateverTheirDelay) {
  TempDir dir;
  // From the menu into a run, taps for 15 seconds, then the game-over page.
  std::string taps = "0.5 down 400 290\n0.6 up 400 290\n";
  for (int i = 0; i < 25; ++i) {
    const std::string down = std::to_string(1.0 + i * 0.6), up = std::to_string(1.1 + i * 0.6);
    const std::string at =
        std::to_string(300 + (i * 131) % 450) + " " + std::to_string(40 + (i * 67) % 200) + "\n";
    taps += down + " down " + at + up + " up " + at;
  }
  const std::string play = dir.Write("play.txt", taps);
  struct Case {
    const char* what;
    std::string frames, script;
  } cases[] = {
      // The first contact goes out 0.3 s after start; one second is enough.
      {"an idle second", "60", ""},
      {"a run", "1200", play},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Played quick = PlayAgainstService(0, c.frames, c.script);
    EXPECT_EQ(quick.activate, 1);
    EXPECT_EQ(quick.rate_app, "app.rate");
    EXPECT_GE(quick.requests, 1);
    for (int delay_ms : {120, 400}) {
      const Played slow = PlayAgainstService(delay_ms, c.frames, c.script);
      EXPECT_EQ(slow.activate, 1) << delay_ms;
      EXPECT_EQ(slow.rate_app, "app.rate") << delay_ms;
      EXPECT_EQ(slow.requests, quick.requests) << delay_ms;
      EXPECT_EQ(slow.report, quick.report) << delay_ms;
    }
  }
}

}  // namespace
}  // namespace rw::test
