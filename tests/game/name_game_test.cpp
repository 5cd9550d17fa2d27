// The real game, headless, against the real service on 127.0.0.1: the
// player changes the display name in the Rank window by typing (the input
// script's text and key lines); the service takes it and the board shows
// it, refuses a blocked name with its reason (the old name stays), and a
// name typed while the service cannot be reached is kept on the device and
// sent when it can.

#if defined(ROPEWICK_HAS_SERVICE)

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "bridge/request_signing.h"
#include "platform/assets.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/device_id.h"
#include "platform/sha256.h"
#include "support/run_game.h"
#include "support/service_process.h"

namespace rw::test {
namespace {

constexpr const char* kOpenRank = "1.0 down 540 380\n1.05 up 540 380\n";

// From the open Rank window at `at` seconds: a tap on the name field, the
// old name erased, `name` typed and Enter.
std::string TypeName(double at, const std::string& name) {
  std::string s =
      std::to_string(at) + " down 450 330\n" + std::to_string(at + 0.05) + " up 450 330\n";
  for (int i = 0; i < 20; ++i) s += std::to_string(at + 0.1) + " key backspace\n";
  s += std::to_string(at + 0.2) + " text " + name + "\n";
  s += std::to_string(at + 0.3) + " key enter\n";
  return s;
}

// A port of 127.0.0.1 that nothing listens on.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

class NameGameTest : public ::testing::Test {
 protected:
  NameGameTest()
      : service(dir.path,
                {"--config", dir.Write("service.conf", "name_block = rude\nverified_only = 0\n"),
                 "--database", "sqlite:service.sqlite"}) {}

  // The Rank window's lines after the script (the frames run to `seconds`).
  std::vector<std::string> Run(const std::string& script, double seconds, int port = 0,
                               const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     std::to_string(static_cast<int>(seconds * 60)),
                                     "--data-dir",
                                     dir.path + "/a",
                                     "--input",
                                     dir.Write("script.txt", script),
                                     "--report",
                                     "--setting",
                                     "sync_host=http://127.0.0.1",
                                     "--pref-string",
                                     "ProxyPort=" + std::to_string(port ? port : service.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun run = RunGame(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    std::vector<std::string> lines;
    const AssetNode report = ParseAsset("report", run.out);
    if (report["host_window"].IsNull()) return lines;
    const AssetNode l = report["host_window"].RequireArray("lines");
    for (std::size_t i = 0; i < l.size(); ++i) lines.push_back(l.at(i).AsString());
    return lines;
  }
  std::string Pref(const char* key) const {
    return SqlitePrefs::Open(dir.path + "/a/prefs.sqlite")->GetString(key).value_or("");
  }
  std::string BoardName() {
    const auto board = nlohmann::json::parse(service.Client()->Get("/leaderboard")->body);
    return board["top"].empty() ? "" : board["top"][0].value("name", "");
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all = "|";
    for (const auto& l : lines) all += l + "|";
    return all;
  }

  TempDir dir;
  svc::test::ServiceProcess service;
};

TEST_F(NameGameTest, TheNameTypedInTheRankWindowIsTheBoardsRefusedOrKeptForLater) {
  ASSERT_TRUE(service.listening()) << service.Log();
  Run("", 1);  // first contact: a credential
  // The install on the board: a score post signed as the game signs it.
  {
    auto prefs = SqlitePrefs::Open(dir.path + "/a/prefs.sqlite");
    const int count = prefs->GetInt("ServiceCounter").value_or(0) + 1;
    prefs->SetInt("ServiceCounter", count);
    FormFields f = {{"synctype", "updatedata"},
                    {"appId", "25"},
                    {"phoneType", "android"},
                    {"phoneId", DeviceUniqueIdentifier(prefs.get())},
                    {"gems", "0"},
                    {"score", "500"},
                    {"Ratio", "800x480"},
                    {"sigVer", "1"},
                    {"sigCount", std::to_string(count)}};
    const auto mac = HmacSha256(prefs->GetString("ServiceSecret").value_or(""), SignedText("/", f));
    f.push_back({"sig", ToHex(mac.data(), mac.size())});
    auto r = service.Client()->Post("/", EncodeForm(f), "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
  }
  const std::string first = Pref("PlayerName");
  ASSERT_EQ(BoardName(), first);

  // Typing that ends in Escape, or in a tap outside the field, changes
  // nothing and leaves the window open; Enter saves.
  std::string script = kOpenRank;
  script += "2.0 down 450 330\n2.05 up 450 330\n2.1 text Zz\n2.2 key escape\n";
  script += "2.5 down 450 330\n2.55 up 450 330\n2.6 text Qq\n2.7 down 400 200\n2.75 up 400 200\n";
  script += TypeName(3.0, "Rope Ace 7");
  auto lines = Run(script, 4.5);
  SCOPED_TRACE(Joined(lines));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Leaderboard");
  EXPECT_EQ(lines[2], "Rope Ace 7");  // the player's row
  EXPECT_NE(Joined(lines).find("|Your name|Rope Ace 7|Tap your name to change it|"),
            std::string::npos);
  EXPECT_EQ(Pref("PlayerName"), "Rope Ace 7");
  EXPECT_EQ(BoardName(), "Rope Ace 7");

  // A name the service refuses: its reason in the window, the old name kept.
  lines = Run(std::string(kOpenRank) + TypeName(2.0, "So Rude 3"), 3.5);
  EXPECT_NE(Joined(lines).find("|Your name|Rope Ace 7|Name not changed: name is not allowed|"),
            std::string::npos)
      << Joined(lines);
  EXPECT_EQ(Pref("PlayerName"), "Rope Ace 7");
  EXPECT_EQ(Pref("PlayerNamePending"), "");
  EXPECT_EQ(BoardName(), "Rope Ace 7");

  // The service out of reach: the name waits on the device, and goes once
  // the game reaches the service again.
  lines = Run(std::string(kOpenRank) + TypeName(2.0, "Kept Name 9"), 3.5, ClosedPort());
  EXPECT_NE(Joined(lines).find("|Your name|Kept Name 9|Kept on this device: sent once the service "
                               "answers|"),
            std::string::npos)
      << Joined(lines);
  EXPECT_EQ(Pref("PlayerNamePending"), "Kept Name 9");
  EXPECT_EQ(BoardName(), "Rope Ace 7");
  lines = Run(kOpenRank, 2.5);
  EXPECT_EQ(lines.size() > 2 ? lines[2] : "", "Kept Name 9") << Joined(lines);
  EXPECT_EQ(Pref("PlayerName"), "Kept Name 9");
  EXPECT_EQ(Pref("PlayerNamePending"), "");
  EXPECT_EQ(BoardName(), "Kept Name 9");
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

TEST_F(NameGameTest, AStoredNameTheServiceRefusesIsReplacedAndThePostStillGoesThrough) {
  ASSERT_TRUE(service.listening()) << service.Log();
  // A first contact with a stored name the limits refuse (a broken store).
  const auto lines = Run(kOpenRank, 2.5, 0, {"--pref-string", "PlayerName=Bad<Name>"});
  const std::string renamed = Pref("PlayerName");
  EXPECT_NE(renamed, "Bad<Name>");
  EXPECT_EQ(std::count(renamed.begin(), renamed.end(), ' '), 2) << renamed;
  EXPECT_EQ(Pref("ServiceSecret").size(), 64u);  // registered all the same
  EXPECT_NE(Joined(lines).find("|Your name|" + renamed + "|Your name was refused: you are " +
                               renamed + " now|"),
            std::string::npos)
      << Joined(lines);
  // A run's score post with a name a newer block list refuses: the best
  // still reaches the board, under a new name.
  Run("0.5 down 400 290\n0.55 up 400 290\n", 12, 0, {"--pref-string", "PlayerName=So Rude 3"});
  const std::string again = Pref("PlayerName");
  EXPECT_NE(again, "So Rude 3");
  EXPECT_EQ(BoardName(), again);
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

}  // namespace
}  // namespace rw::test

#endif
