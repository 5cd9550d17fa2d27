// The host's side of the buttons in the real game, headless and driven by
// input scripts: Rank opens the leaderboard window (from a real server on
// 127.0.0.1, or the player's own scores offline) and a tap closes it; the
// Feedback and Facebook buttons start the address opener with the address
// from the settings, or say in the log why nothing opened.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

// Each tap point is written as "x y", the text that RunWithTaps pairs with a time and hands to
// TapScript; a point worked out during a test must take the same form.
constexpr const char* kRank = "540 380";
constexpr const char* kFeedBack = "720 446";
constexpr const char* kFaceBook = "80 446";
constexpr const char* kCentre = "400 240";

// Plays the taps, each a time and a point, in a fresh process and returns its log and final
// report. The data folder hangs on dir alone, so two calls with one TempDir share it, and the
// second starts from what the first left there. The frames must reach past the last tap, or it is
// never played.
GameRun RunWithTaps(const TempDir& dir, const std::vector<std::pair<double, std::string>>& taps,
                    std::vector<std::string> extra, int frames = 120) {
  std::vector<std::string> args{"--headless",
                                "--frames",
                                std::to_string(frames),
                                "--data-dir",
                                dir.path + "/data",
                                "--input",
                                dir.Write("taps.txt", TapScript(taps)),
                                "--report"};
  args.insert(args.end(), extra.begin(), extra.end());
  GameRun run = RunGame(args);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one. A failed run therefore still reaches the caller.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // An error in the log fails the test even when the game exits with 0.
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  return run;
}

// The text lines of the leaderboard window open at the end of the run. No window gives an empty
// list without a failure, so callers must check for the lines they expect; a window of another
// kind does fail.
std::vector<std::string> WindowLines(const AssetNode& report) {
  std::vector<std::string> lines;
  const AssetNode w = report["host_window"];
  if (w.IsNull()) return lines;
  EXPECT_EQ(w.RequireString("kind"), "leaderboard");
  const AssetNode l = w.RequireArray("lines");
  for (std::size_t i = 0; i < l.size(); ++i) lines.push_back(l.at(i).AsString());
  return lines;
}

// Compares whole lines, so "You: #2" is not met by "You: #20".
bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

TEST(HostGameTest, RankShowsTheServicesLeaderboardAndATapClosesIt) {
  TestHttpServer server;
  server.Route("/", [](const RecordedRequest&) { return TestReply{200, "{}"}; });
  server.RouteText("/leaderboard",
                   R"({"top":[{"rank":1,"name":"Mara","score":20500},)"
                   R"({"rank":2,"name":"Ollie","score":15010}],"player":{"rank":2,"score":15010}})",
                   "application/json");
  // The address and the port reach the game separately: the host as a setting, the server's own
  // port as a stored preference.
  const std::vector<std::string> service{"--setting", "sync_host=" + LoopbackBaseUrl(),
                                         "--pref-string",
                                         "ProxyPort=" + std::to_string(server.port())};
  TempDir dir;
  const AssetNode open = ParseAsset("report", RunWithTaps(dir, {{0.5, kRank}}, service, 180).out);
  const auto lines = WindowLines(open);
  std::string all;
  for (const auto& l : lines) all += l + "|";
  SCOPED_TRACE(all);
  EXPECT_TRUE(Has(lines, "Leaderboard"));
  EXPECT_TRUE(Has(lines, "Mara") && Has(lines, "20500") && Has(lines, "Ollie"));
  EXPECT_TRUE(Has(lines, "You: #2"));
  // Counted before the second run below, which taps Rank again on the same server and would add to
  // the requests.
  int board_requests = 0;
  for (const auto& r : server.requests())
    if (r.path == "/leaderboard") {
      ++board_requests;
      // The device id in the body, in no URL.
      EXPECT_EQ(r.method, "POST");
      // Stops the test here, since the next line reads the first form field.
      ASSERT_FALSE(r.form.empty());
      EXPECT_EQ(r.form[0].first, "phoneId");
    }
  EXPECT_EQ(board_requests, 1);

  // The tap on the window closes it and presses nothing under it ("Go" is there).
  const AssetNode closed =
      ParseAsset("report", RunWithTaps(dir, {{0.5, kRank}, {1.5, kCentre}}, service).out);
  EXPECT_TRUE(closed["host_window"].IsNull());
  EXPECT_EQ(closed["page"].AsString(), "MenuPage");
  server.Stop();
}

// Takes two runs: the first finds where the Share button lies, the second opens the window again
// and taps that spot. This holds only while both runs lay the window out alike.
TEST(HostGameTest, TheLeaderboardsOwnRowHasAShareForThePlayersScore) {
  TestHttpServer server;
  server.Route("/", [](const RecordedRequest&) { return TestReply{200, "{}"}; });
  server.RouteText("/leaderboard",
                   R"({"top":[{"rank":1,"name":"Mara","score":20500},)"
                   R"({"rank":2,"name":"Ollie","score":15010}],"player":{"rank":2,"score":15010}})",
                   "application/json");
  const std::vector<std::string> service{"--setting", "sync_host=" + LoopbackBaseUrl(),
                                         "--pref-string",
                                         "ProxyPort=" + std::to_string(server.port())};
  TempDir dir;
  const AssetNode open = ParseAsset("report", RunWithTaps(dir, {{0.5, kRank}}, service, 180).out);
  std::string share;
  const AssetNode buttons = open["buttons"];
  // With no Share button the text stays empty and the assertion below ends the test; with several,
  // the last one is tapped.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons.at(i)["name"].AsString() == "Share")
      share = std::to_string(buttons.at(i)["x"].AsFloat()) + " " +
              std::to_string(buttons.at(i)["y"].AsFloat());
  ASSERT_FALSE(share.empty()) << "a Share on the player's row";
  const AssetNode shared =
      ParseAsset("report", RunWithTaps(dir, {{0.5, kRank}, {2.0, share}}, service, 180).out);
  const AssetNode commands = shared["host_commands"];
  // Without a command, size() - 1 would wrap round to a huge index.
  ASSERT_GT(commands.size(), 0u);
  // A command is an array, its name first and its argument next. The 15010 expected below is the
  // player's score in the reply; Mara's row would give 20500.
  const AssetNode last = commands.at(commands.size() - 1);
  EXPECT_EQ(last.at(0).AsString(), "Share");
  EXPECT_EQ(last.at(1).AsString(), "15010") << "the player's own score";
  EXPECT_FALSE(shared["host_window"].IsNull()) << "the window stays open";
  server.Stop();
}

// No service is named here, so the window has to be filled from the stored score, which the
// preference sets to 777.
TEST(HostGameTest, OfflineRankShowsThePlayersOwnBestScore) {
  TempDir dir;
  const GameRun run = RunWithTaps(dir, {{0.5, kRank}}, {"--pref-int", "HIGHSCORES_0=777"}, 60);
  const auto lines = WindowLines(ParseAsset("report", run.out));
  EXPECT_TRUE(Has(lines, "Your best scores"));
  EXPECT_TRUE(Has(lines, "777"));
  EXPECT_NE(run.err.find("showing this player's own best scores"), std::string::npos);
}

TEST(HostGameTest, FeedbackAndFacebookOpenTheirAddressesWithTheOpenerProgram) {
  TempDir dir;
  // The opener records its arguments, one a line, as a browser would get them.
  const std::string opener = dir.Write("opener.sh",
                                       "#!/bin/sh\n"
                                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                           dir.path + "/opened.txt\"\n");
  // The game starts the script as a program, so its owner needs the right to execute it.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // A shell would end the command at the & and run the $(...) part, where ${IFS} turns into the
  // space between touch and gotcha. Handed over as a plain argument, the address arrives
  // unchanged.
  const std::string feedback = "https://maker.example/contact?from=ropewick&x=$(touch${IFS}gotcha)";
  const GameRun run = RunWithTaps(dir, {{0.5, kFeedBack}, {2, kFaceBook}},
                                  {"--pref-int", "InAdShow=1", "--setting", "url_opener=" + opener,
                                   "--setting", "feedback_url=" + feedback},
                                  180);
  // The opener runs beside the game: wait for its line.
  std::string opened;
  // Waits up to 200 rounds of 0.02 seconds, about 4 seconds in all. A file that is missing or
  // still empty means another round, as the shell creates it before printf writes to it. If
  // nothing ever comes, the comparison below fails on the empty text.
  for (int i = 0; i < 200 && opened.empty(); ++i) {
    if (std::filesystem::exists(dir.path + "/opened.txt"))
      opened = ReadFile(dir.path + "/opened.txt");
    if (opened.empty()) RunProgram("/bin/sleep", {"0.02"});
  }
  EXPECT_EQ(opened, feedback + "\n");  // one argument, no shell
  // The second tap's button has no address in this run, so the log must name both the button and
  // the setting it lacks.
  EXPECT_NE(run.err.find("\"FaceBook\": no address set (setting facebook_url); nothing opened"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/gotcha"));
}

}  // namespace
}  // namespace rw::test
