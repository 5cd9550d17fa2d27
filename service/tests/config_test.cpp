// Starting the service: its command line and configuration file, and the
// faults that stop a start with a reason.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/service_test.h"

namespace svc::test {
namespace {

// Each case pairs a command line with the exit code and a piece of the error text it must give.
// Exit code 2 marks a fault in the options or the configuration file, found by reading them. Exit
// code 1 marks a start that failed on something outside them: a store that would not open or an
// address that could not be listened on.
TEST(ServiceStart, BadCommandLinesAndFilesStopTheStartWithAReason) {
  TempDir dir;
  dir.Write("unknown.conf", "# the banner\nbanner_icon = a\nbanner_colour = red\n");
  dir.Write("twice.conf", "port = 1\nport = 2\n");
  dir.Write("noeq.conf", "welcome_gems 5\n");
  dir.Write("range.conf", "recommend_rate = 11\n");
  dir.Write("icon.conf", "recommend_icon = a.png\n");
  dir.Write("cors.conf", "cors_origin = games.example\n");
  dir.Write("tls.conf", "tls_cert = c.pem\n");
  // A port held by another socket.
  const int held = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which lets the system pick a free one. That avoids a
  // clash with whatever else runs on the machine. getsockname below reads back the port that was
  // picked, in network byte order, hence ntohs.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(held, 1), 0);
  socklen_t len = sizeof a;
  getsockname(held, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string held_port = std::to_string(ntohs(a.sin_port));

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--port"}, 2, "--port needs a value"},
      {{"--port", "http"}, 2, "port: needs a whole number from 0 to 65535"},
      {{"--port", "70000"}, 2, "port: needs a whole number"},
      {{"--config", "missing.conf"}, 2, "missing.conf: cannot be read"},
      {{"--config", "unknown.conf"}, 2, "line 3: unknown key 'banner_colour'"},
      {{"--config", "twice.conf"}, 2, "line 2: 'port' is already set on line 1"},
      {{"--config", "noeq.conf"}, 2, "line 1: expected key = value"},
      {{"--config", "range.conf"}, 2, "recommend_rate: needs a whole number from 0 to 10"},
      {{"--config", "icon.conf"}, 2, "recommend_icon: an icon name"},
      {{"--config", "cors.conf"}, 2, "'games.example' is not an origin"},
      {{"--config", "tls.conf"}, 2, "tls_cert and tls_key go together"},
      {{"--database", "postgresql:///x?host=/nonexistent-ropewick&connect_timeout=2"},
       1,
       "cannot open the store: postgresql:"},
      {{"--database", "sqlite:" + dir.path + "/no/such/folder/s.sqlite"},
       1,
       "cannot open the store: sqlite"},
      {{"--port", held_port}, 1, "cannot listen on 127.0.0.1 port " + held_port},
      {{"--listen", "192.0.2.1"}, 1, "cannot listen on 192.0.2.1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args[0] + (k.args.size() > 1 ? " " + k.args[1] : ""));
    const Finished f = RunToEnd(dir.path, k.args);
    EXPECT_EQ(f.exit_code, k.exit_code);
    // A substring is enough, so wording around the message may change without breaking the case.
    EXPECT_NE(f.err.find(k.message), std::string::npos) << f.err;
  }
  // Closed only after the loop, because the case with held_port needs the socket still listening
  // while the service tries that port.
  close(held);

  // Help that was asked for is no fault: it goes to standard output with exit code 0, while the
  // refusals above are looked for in the error output.
  const Finished help = RunToEnd(dir.path, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("usage: ropewick-service"), std::string::npos);
}

TEST(ServiceStart, StartsWithNothingSetAndStopsCleanlyOnSigterm) {
  TempDir dir;
  ServiceProcess service(dir.path, {});
  ASSERT_TRUE(service.listening()) << service.Log();
  // The default store is a file in the working folder.
  EXPECT_NE(service.Out().find("store: sqlite ropewick-service.sqlite"), std::string::npos);
  auto c = service.Client();
  EXPECT_EQ(Ok(c->Post("/", ScorePost("x1", 10), kForm))["state"], "success");
  auto health = c->Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->body, "ok\n");
  // The score is posted before the signal, so the exit code of 0 covers a stop with a store that
  // has been written to.
  service.Signal(SIGTERM);
  EXPECT_EQ(service.Wait(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path + "/ropewick-service.sqlite"));
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

// Replays run inside the service now: a configuration written for the
// program that replayed runs before still starts, and says the line is
// no longer read.
TEST(ServiceStart, AConfigurationNamingTheOldReplayProgramStillStarts) {
  TempDir dir;
  ServiceProcess service(
      dir.path, {"--config", dir.Write("old.conf", "verify_program = /usr/games/ropewick\n")});
  ASSERT_TRUE(service.listening()) << service.Log();
  EXPECT_NE(service.Log().find("verify_program is no longer read"), std::string::npos)
      << service.Log();
  // The notice about the old key must not count as an error line, although it appears in the log.
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

}  // namespace
}  // namespace svc::test
