// Quitting never waits for the network beyond its grace: with a DNS
// server that never answers, the game ends as soon as its transfer has
// timed out and the grace is over, not when the system resolver gives up.
// The resolver is pointed at a silent UDP socket on 127.0.0.2 by a
// resolv.conf bound over /etc/resolv.conf in a private mount namespace, so
// the test needs the right to mount and to bind port 53 (skipped without).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/run_game.h"

namespace rw::test {
namespace {

// A UDP socket on 127.0.0.2:53 that takes queries and never answers.
class SilentDns {
 public:
  SilentDns() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(53);
    inet_pton(AF_INET, "127.0.0.2", &addr.sin_addr);
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~SilentDns() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

TEST(QuitTest, ADnsServerThatNeverAnswersDoesNotHoldTheQuit) {
  SilentDns dns;
  if (!dns.ok()) GTEST_SKIP() << "cannot bind 127.0.0.2:53 here";
  TempDir dir;
  // The resolver would wait 30 s for the answer: far past the game's
  // 1 s transfer time-out and the 2 s grace at quit.
  const std::string resolv =
      dir.Write("resolv.conf", "nameserver 127.0.0.2\noptions timeout:30 attempts:1\n");
  const auto start = std::chrono::steady_clock::now();
  const GameRun run = RunProgram(
      "/usr/bin/unshare",
      {"-m", "sh", "-c",
       "mount --bind \"$0\" /etc/resolv.conf || exit 97; exec \"$1\" --headless --frames 30 "
       "--data-dir \"$2\" --setting sync_host=http://service.ropewick.invalid --setting "
       "http_timeout=1 --report",
       resolv, ROPEWICK_GAME_EXE, dir.path + "/data"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (run.exit_code == 97) GTEST_SKIP() << "cannot mount in a private mount namespace here";
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\"page\""), std::string::npos) << run.out;
  // Far from both figures: about 2 s with the fix, 30 s and more without.
  EXPECT_LT(seconds, 15.0) << "the quit waited for the resolver";
}

}  // namespace
}  // namespace rw::test
