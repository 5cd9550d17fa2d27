// Service addresses through the real game: README's example of the game
// and its service, run as written (the service on a free port instead of
// 8081), reaches the real ropewick-service; a malformed address stops the
// start with a message that names the setting.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/prefs_sqlite.h"
#include "support/run_game.h"

#if defined(ROPEWICK_HAS_SERVICE)
#include "support/service_process.h"
#endif

namespace rw::test {
namespace {

TEST(ServiceAddressGameTest, AMalformedAddressStopsTheStartAndNamesTheSetting) {
  const char* cases[][2] = {
      {"sync_host", "127.0.0.1:8081"},
      {"sync_host", "http://127.0.0.1:8081:80"},
      {"sync_host", "https://games.example/a b"},
      {"web_host", "http://127.0.0.1:0/"},
      {"leaderboard_url", "ftp://127.0.0.1/leaderboard"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string setting = std::string(c[0]) + "=" + c[1];
    const GameRun run = RunGame(
        {"--headless", "--frames", "1", "--data-dir", dir.path + "/data", "--setting", setting});
    EXPECT_EQ(run.exit_code, 2) << setting << "\n" << run.err;
    EXPECT_NE(run.err.find("setting " + std::string(c[0]) + ": '" + c[1] + "'"), std::string::npos)
        << run.err;
  }
}

#if defined(ROPEWICK_HAS_SERVICE)

// The arguments of README's `scripts/play --setting sync_host=...` line
// (with its continuation lines), 8081 replaced by `port`.
std::vector<std::string> ReadmePlayArguments(int port) {
  std::istringstream readme(ReadFile(std::string(ROPEWICK_SOURCE_DIR) + "/README.md"));
  std::string line, command;
  while (std::getline(readme, line)) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (command.empty() && line.compare(start, 30, "scripts/play --setting sync_ho") != 0) continue;
    command += line.substr(start);
    if (command.back() != '\\') break;
    command.pop_back();
  }
  std::vector<std::string> args;
  std::istringstream words(command);
  for (std::string w; words >> w;) {
    for (auto at = w.find(":8081"); at != std::string::npos; at = w.find(":8081"))
      w.replace(at, 5, ":" + std::to_string(port));
    args.push_back(w);
  }
  if (!args.empty()) args.erase(args.begin());  // scripts/play
  return args;
}

TEST(ServiceAddressGameTest, ReadmesExampleReachesTheServiceOnThePortInTheAddress) {
  svc::test::TempDir dir;
  const std::string config = dir.Write("service.conf", "welcome_gems = 5\n");
  svc::test::ServiceProcess service(dir.path,
                                    {"--config", config, "--database", "sqlite:service.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  const std::vector<std::string> example = ReadmePlayArguments(service.port());
  ASSERT_GE(example.size(), 2u) << "README has no scripts/play example with sync_host";

  std::vector<std::string> args{"--headless", "--frames", "60", "--data-dir", dir.path + "/data"};
  args.insert(args.end(), example.begin(), example.end());
  const GameRun run = RunGame(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("first contact: POST http://127.0.0.1:" + std::to_string(service.port())),
            std::string::npos)
      << run.err;
  auto prefs = SqlitePrefs::Open(dir.path + "/data/prefs.sqlite");
  EXPECT_EQ(prefs->GetInt("activate").value_or(0), 1) << run.err;
  EXPECT_EQ(prefs->GetInt("GemNum").value_or(0), 5);  // the service's welcome gems
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

#endif

}  // namespace
}  // namespace rw::test
