// The real game pointed at a game service that misbehaves (refuses, resets
// mid-reply, stalls, answers HTTP 500, 10 MiB or invalid UTF-8) plays
// exactly as it does offline: with the same seed and input script the run
// ends with the same page, score, best score and sounds, and the process
// exits 0 (the frames wait for a stalled request until its time-out).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fault_server.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

GameRun Play(const std::string& script, const std::string& service_url) {
  TempDir data;
  std::vector<std::string> args = {"--headless", "--frames", "1500",       "--seed",  "7",
                                   "--input",    script,     "--data-dir", data.path, "--report"};
  if (!service_url.empty()) {
    const std::string port = service_url.substr(service_url.rfind(':') + 1);
    // Headless frames wait for the replies; a stalled one for the time-out.
    args.insert(args.end(), {"--setting", "sync_host=" + LoopbackBaseUrl(), "--setting",
                             "http_timeout=2", "--pref-string", "ProxyPort=" + port});
  }
  return RunGame(args);
}

TEST(ServiceFaultsGame, PlayIsTheSameWhateverTheServiceDoes) {
  TempDir dir;
  const std::string script = dir.Write("play.txt", PlayScript());
  const GameRun offline = Play(script, "");
  ASSERT_EQ(offline.exit_code, 0) << offline.err;
  ASSERT_NE(ReportField(offline.out, "last_score"), "null") << "the script did not finish a run";

  std::string bad_utf8 = R"({"state":"success","type":1,"iosid":"\xff\xfe"})";
  struct Case {
    const char* name;
    int kind;  // 0 server reply, 1 refusing, 2 reset, 3 closed
    TestReply reply;
  };
  const std::vector<Case> cases = {
      {"refused", 1, {}},
      {"reset mid-reply", 2, {}},
      {"closed before replying", 3, {}},
      {"stalled", 0, TestReply{200, "{}", "text/plain", true}},
      {"HTTP 500", 0, TestReply{500, R"({"state":"error","error_type":3})"}},
      {"10 MiB", 0, TestReply{200, std::string(10u << 20, '{'), "text/plain", false, true}},
      {"invalid UTF-8", 0, TestReply{200, bad_utf8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server;
    server.Route("/", [&](const RecordedRequest&) { return c.reply; });
    std::unique_ptr<FaultServer> raw;
    std::string url = server.url();
    if (c.kind == 1) url = RefusingUrl();
    if (c.kind >= 2) {
      raw = std::make_unique<FaultServer>(c.kind == 2 ? FaultMode::ResetMidReply
                                                      : FaultMode::CloseBeforeReply);
      url = raw->url();
    }
    const GameRun run = Play(script, url);
    server.ReleaseStalled();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (const char* field : {"page", "last_score", "high_score", "sounds", "head"})
      EXPECT_EQ(ReportField(run.out, field), ReportField(offline.out, field)) << field;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    // The game did reach the service (first contact at start, score post at quit).
    const int reached = raw ? raw->connections() : c.kind == 0 ? server.Count("/") : 1;
    EXPECT_GE(reached, 1);
  }
}

}  // namespace
}  // namespace rw::test
