// Several instances, one board: three services on one PostgreSQL behind
// HAProxy, posts through all of them, one instance killed under load;
// every acknowledged score is then on the board of every instance.

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include "support/service_test.h"

extern char** environ;

namespace svc::test {
namespace {

// posix_spawn does not search PATH, so this has to be a full path; the test is skipped when it
// cannot be executed.
constexpr const char* kHaproxy = "/usr/sbin/haproxy";

// A port nothing listens on now (HAProxy takes no port 0 to report).
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in `a` is still 0, which lets the kernel choose a free one; getsockname then tells
  // which. The socket is closed so that HAProxy can bind that port itself.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// HAProxy in the foreground, balancing over the given ports.
class Haproxy {
 public:
  // Returns with `why` empty once the proxy answers; otherwise `why` holds the log, and the caller
  // has to look at it before using the port.
  Haproxy(const TempDir& dir, const std::vector<int>& ports) {
    port = FreePort();
    std::string cfg =
        "global\n  maxconn 2000\n"
        "defaults\n  mode http\n  timeout connect 1s\n  timeout client 10s\n"
        "  timeout server 10s\n  option http-keep-alive\n"
        "frontend board\n  bind 127.0.0.1:" +
        std::to_string(port) +
        "\n  default_backend services\n"
        "backend services\n  balance roundrobin\n";
    // One failed check takes a server out and one good check brings it back. At 100 ms between
    // checks, a killed instance soon stops getting requests and a restarted one rejoins by itself.
    for (std::size_t i = 0; i < ports.size(); ++i)
      cfg += "  server s" + std::to_string(i) + " 127.0.0.1:" + std::to_string(ports[i]) +
             " check inter 100ms fall 1 rise 1\n";
    const std::string file = dir.Write("haproxy.cfg", cfg);
    log_ = dir.path + "/haproxy.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order counts: descriptor 1 is opened on the log first, then 2 is made a copy of it, so
    // both outputs end up in the file that `why` quotes.
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args{kHaproxy, "-db", "-f", file};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn, and the
    // list must end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A pid of -1 makes both the wait below and the destructor do nothing, so no signal goes to a
    // process that was never started.
    if (posix_spawn(&pid_, kHaproxy, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Ready once it answers.
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      httplib::Client c("127.0.0.1", port);
      // The request passes through the proxy, so a 200 shows that a service behind it is reachable
      // too. With 200 tries 20 ms apart, it gives up after at least 4 seconds.
      if (auto r = c.Get("/health"); r && r->status == 200) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why = "HAProxy did not start: " + ReadFile(log_);
  }
  ~Haproxy() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Collects the exit status, so that no zombie process is left behind.
    waitpid(pid_, nullptr, 0);
  }
  Haproxy(const Haproxy&) = delete;
  Haproxy& operator=(const Haproxy&) = delete;
  int port = 0;
  std::string why;

 private:
  pid_t pid_ = -1;
  std::string log_;
};

TEST(ServiceCluster, EveryAcknowledgedScoreIsOnTheBoardOfEveryInstance) {
  if (access(kHaproxy, X_OK) != 0) GTEST_SKIP() << "HAProxy is not installed (scripts/deps)";
  TempDir dir;
  ThrowawayPostgres pg(dir.path);
  if (pg.uri.empty()) GTEST_SKIP() << "PostgreSQL cannot start here: " << pg.why;
  const std::string config = dir.Write("service.conf", "rate_limit = 0\nverified_only = 0\n");
  std::vector<std::unique_ptr<ServiceProcess>> instances;
  std::vector<int> ports;
  for (int i = 0; i < 3; ++i) {
    instances.push_back(std::make_unique<ServiceProcess>(
        dir.path, std::vector<std::string>{"--config", config, "--database", pg.uri}));
    ASSERT_TRUE(instances.back()->listening()) << instances.back()->Log();
    ports.push_back(instances.back()->port());
  }
  Haproxy proxy(dir, ports);
  if (!proxy.why.empty()) GTEST_SKIP() << proxy.why;

  constexpr int kThreads = 6, kInstalls = 60;
  std::mutex mutex;
  std::map<std::string, int> acknowledged;  // install -> highest score answered 200
  std::atomic<int> answered{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", proxy.port);
      c.set_keep_alive(t % 2 == 0);  // some connections stay, some are new each time
      c.set_read_timeout(5, 0);
      for (int n = 1; !stop; ++n) {
        // The install is the score modulo 60: thread 1 posts 7 for member7 at n = 1 and 67 for it
        // at n = 11. Each thread therefore has ten installs of its own, their scores rise, and no
        // two posts carry the same score, so the boards compared at the end have no ties.
        const std::string id = "member" + std::to_string((t + kThreads * n) % kInstalls);
        const int score = n * kThreads + t;
        auto r = c.Post("/", ScorePost(id, score), kForm);
        // A post cut off by the kill may still have been stored without an answer. It is not
        // recorded, which is why the check below accepts a stored score above the acknowledged
        // one.
        if (!r || r->status != 200) continue;
        ++answered;
        std::lock_guard lock(mutex);
        acknowledged[id] = std::max(acknowledged[id], score);
      }
    });
  }
  // Waits for 300 answers, so that the kill falls in the middle of the load, but gives up after
  // about 5 seconds.
  for (int i = 0; i < 1000 && answered < 300; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  instances[1]->Signal(SIGKILL);
  EXPECT_EQ(instances[1]->Wait(), 128 + SIGKILL);
  // Read after the killed process has ended, so the next 300 answers are counted from a point
  // where only two instances are left.
  const int at_kill = answered;
  for (int i = 0; i < 1000 && answered < at_kill + 300; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop = true;
  // After the joins nothing writes to acknowledged any more, so it is read below without the
  // mutex.
  for (auto& t : threads) t.join();
  ASSERT_GE(answered.load(), at_kill + 300) << "the load did not go on past the kill";

  // The killed instance comes back and reads the board at start.
  instances[1] = std::make_unique<ServiceProcess>(
      dir.path, std::vector<std::string>{"--config", config, "--database", pg.uri});
  ASSERT_TRUE(instances[1]->listening()) << instances[1]->Log();

  // Within a second of the last write, every instance shows every
  // acknowledged score and the same board.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  std::vector<std::string> boards;
  for (auto& instance : instances) {
    auto c = instance->Client();
    for (const auto& [id, score] : acknowledged) {
      int stored = -1;
      // The deadline is shared by all instances and installs. The loop asks at least once even
      // when it has passed, so late ones still get checked, just without retries.
      do {
        const Json player = Ok(c->Get("/leaderboard?top=1&phoneId=" + id))["player"];
        stored = player.is_null() ? -1 : player["score"].get<int>();
      } while (stored < score && std::chrono::steady_clock::now() < deadline);
      EXPECT_GE(stored, score) << id << " on the instance at port " << instance->port();
    }
    // At most 60 installs were posted, so a top of 100 has room for all of them and the comparison
    // covers every entry.
    boards.push_back(Ok(c->Get("/leaderboard?top=100")).dump());
  }
  EXPECT_EQ(boards[0], boards[1]);
  EXPECT_EQ(boards[0], boards[2]);
  for (auto& instance : instances) EXPECT_EQ(instance->ErrorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace svc::test
