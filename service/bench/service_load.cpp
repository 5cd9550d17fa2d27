// Load generator for ropewick-service: many installs posting scores and
// reading the leaderboard at once over keep-alive connections to
// 127.0.0.1, for a bounded time. Prints requests per second and latency
// percentiles per kind; can record every acknowledged score and check
// later that the store has each of them.
//
//   ropewick-service-load --port N [--seconds S] [--connections C]
//       [--installs K] [--reads F] [--rate R] [--acked FILE]
//       [--top-max T] [--scores M]
//
// Reads ask for the top 10, or with --top-max for a top of 1 to T picked
// at random, with a random install's rank. Posts send a growing counter,
// or with --scores a random score from 1 to M (a new best or not).
//
// With --rate the requests are sent on a schedule (R a second in all) and
// each latency counts from its scheduled time, so a slow reply also
// counts against the requests that had to wait behind it.
//   ropewick-service-load --port N --verify FILE
//
// With --follow PORT2 it measures how long a post on one instance takes
// to show on another's board: one post at a time (a score above all
// others) on --port, then reads on PORT2 until it shows, --count times.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int port = 0;
  double seconds = 5;
  int connections = 32;
  int installs = 5000;
  double reads = 0.5;  // share of requests that read the leaderboard
  double rate = 0;     // requests a second in all, paced; 0 = each connection as fast as it can
  std::string acked;
  std::string verify;
  int top_max = 0;  // 0: top 10
  int scores = 0;   // 0: a growing counter
  int follow = 0;
  int count = 200;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "ropewick-service-load: %s\n"
               "usage: ropewick-service-load --port N [--seconds S] [--connections C]"
               " [--installs K] [--reads F] [--rate R] [--acked FILE]\n"
               "       [--top-max T] [--scores M]\n"
               "       ropewick-service-load --port N --verify FILE\n"
               "       ropewick-service-load --port N --follow PORT2 [--count K]\n",
               why);
  return 2;
}

// Posts, reads and the acked file all name an install through here, so the ids in the file can go
// into a query as they stand: install 12 is load12.
std::string Id(int install) {
  return "load" + std::to_string(install);
}

// Nothing connects yet: the first request opens the socket, and keep-alive lets later ones reuse
// it. The timeouts, in seconds, turn a silent server into a failed request.
std::unique_ptr<httplib::Client> Connect(int port) {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
  c->set_keep_alive(true);
  c->set_tcp_nodelay(true);
  c->set_connection_timeout(2, 0);
  c->set_read_timeout(5, 0);
  return c;
}

struct Stats {
  std::vector<double> ms;
  long failed = 0;
};

// Sorts the samples in place, which the percentiles and the maximum rely on. A kind with no
// requests prints nothing; one with failures only prints zeros.
void Print(const char* what, Stats& s, double seconds) {
  if (s.ms.empty() && s.failed == 0) return;
  std::sort(s.ms.begin(), s.ms.end());
  // Takes the sample at index q times the count, held to the last one: of 200 samples p50 is index
  // 100 and p99 index 198.
  auto at = [&](double q) {
    return s.ms.empty()
               ? 0.0
               : s.ms[std::min(s.ms.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(s.ms.size())))];
  };
  std::printf("%-17s %8zu ok %6ld failed  %8.0f/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms\n",
              what, s.ms.size(), s.failed, static_cast<double>(s.ms.size()) / seconds, at(0.5),
              at(0.99), s.ms.empty() ? 0.0 : s.ms.back());
}

// Asks the server for each install in the file and compares its score with the acknowledged one.
// Gives 0 only if at least one line was read and nothing is missing, so an empty file does not
// pass for a success.
int Verify(const Options& o) {
  std::ifstream in(o.verify);
  if (!in) return Usage("cannot read the --verify file");
  auto c = Connect(o.port);
  std::string id;
  int score = 0;
  long checked = 0, missing = 0;
  while (in >> id >> score) {
    ++checked;
    auto r = c->Get("/leaderboard?top=1&phoneId=" + id);
    // Stays -1 when the request fails or the reply has no player score, so such an install counts
    // as missing: recorded scores start at 1.
    int stored = -1;
    if (r && r->status == 200) {
      // The score is searched for from the player object on, so that one earlier in the reply is
      // not taken for it. The 8 below is the length of the quoted key with its colon, so atoi
      // starts at the number.
      const auto at = r->body.find("\"player\":{\"rank\":");
      const auto sc = r->body.find("\"score\":", at);
      if (at != std::string::npos && sc != std::string::npos)
        stored = std::atoi(r->body.c_str() + sc + 8);
    }
    // A higher stored score is no loss: a post whose reply never arrived may still have been kept.
    if (stored < score) {
      if (++missing <= 10)
        std::printf("LOST: %s acknowledged %d, store has %d\n", id.c_str(), score, stored);
    }
  }
  std::printf("verified %ld installs: %s\n", checked,
              missing == 0
                  ? "every acknowledged score is in the store"
                  : (std::to_string(missing) + " acknowledged scores are missing").c_str());
  return missing == 0 && checked > 0 ? 0 : 1;
}

std::string ScoreBody(int install, int score) {
  return "synctype=updatedata&appId=25&phoneType=android&phoneId=" + Id(install) +
         "&gems=1&score=" + std::to_string(score) +
         "&lStarString=1&lScoreString=1&Ratio=800x480&PName=&Emails=";
}

int Follow(const Options& o) {
  auto writer = Connect(o.port);
  auto reader = Connect(o.follow);
  Stats shown;
  // Above every score of the board (--scores bounds them).
  int score = std::max(o.scores, 1 << 24);
  for (int i = 0; i < o.count; ++i) {
    const int who = i % o.installs;
    ++score;
    auto p = writer->Post("/", ScoreBody(who, score), "application/x-www-form-urlencoded");
    if (!p || p->status != 200) {
      ++shown.failed;
      continue;
    }
    const auto t0 = Clock::now();
    const std::string query = "/leaderboard?top=1&phoneId=" + Id(who);
    const std::string want = "\"score\":" + std::to_string(score);
    for (;;) {
      auto r = reader->Get(query);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (r && r->status == 200 && r->body.find(want) != std::string::npos) {
        shown.ms.push_back(ms);
        break;
      }
      if (ms > 5000) {
        ++shown.failed;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  Print("shown elsewhere", shown, 1);
  return shown.failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage("every option needs a value");
    const char* v = argv[++i];
    if (a == "--port")
      o.port = std::atoi(v);
    else if (a == "--seconds")
      o.seconds = std::atof(v);
    else if (a == "--connections")
      o.connections = std::atoi(v);
    else if (a == "--installs")
      o.installs = std::atoi(v);
    else if (a == "--reads")
      o.reads = std::atof(v);
    else if (a == "--rate")
      o.rate = std::atof(v);
    else if (a == "--acked")
      o.acked = v;
    else if (a == "--verify")
      o.verify = v;
    else if (a == "--top-max")
      o.top_max = std::atoi(v);
    else if (a == "--scores")
      o.scores = std::atoi(v);
    else if (a == "--follow")
      o.follow = std::atoi(v);
    else if (a == "--count")
      o.count = std::atoi(v);
    else
      return Usage(("unknown option " + a).c_str());
  }
  if (o.port <= 0 || o.connections < 1 || o.installs < 1 || o.seconds <= 0 || o.seconds > 600)
    return Usage("bad --port, --connections, --installs or --seconds");
  if (!o.verify.empty()) return Verify(o);
  if (o.follow > 0) return Follow(o);

  std::atomic<bool> stop{false};
  std::atomic<long> score_counter{0};
  std::mutex mutex;
  Stats posts, reads;
  std::map<int, int> acked;  // install -> highest acknowledged score
  // Every connection is opened (and used once) before the clock starts.
  std::atomic<int> connected{0};
  Clock::time_point start{}, end{};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < o.connections; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
      std::uniform_int_distribution<int> install(0, o.installs - 1);
      std::uniform_real_distribution<double> coin(0, 1);
      std::uniform_int_distribution<int> top(1, std::max(o.top_max, 1));
      std::uniform_int_distribution<int> random_score(1, std::max(o.scores, 1));
      auto c = Connect(o.port);
      c->Get("/health");
      if (++connected == o.connections) {
        start = Clock::now();
        end = start +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
        go = true;
      }
      while (!go) std::this_thread::sleep_for(std::chrono::microseconds(200));
      Stats my_posts, my_reads;
      std::map<int, int> my_acked;
      int failures_in_a_row = 0;
      const auto interval = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(o.rate > 0 ? o.connections / o.rate : 0));
      auto next = start + interval * t / o.connections;
      while (!stop && Clock::now() < end) {
        const int who = install(random);
        const bool read = coin(random) < o.reads;
        if (o.rate > 0) {
          std::this_thread::sleep_until(next);
          if (next >= end) break;
        }
        const auto t0 = o.rate > 0 ? next : Clock::now();
        next += interval;
        bool ok = false;
        int score = 0;
        if (read) {
          const int n = o.top_max > 0 ? top(random) : 10;
          auto r = c->Get("/leaderboard?top=" + std::to_string(n) + "&phoneId=" + Id(who));
          ok = r && r->status == 200;
        } else {
          score = o.scores > 0 ? random_score(random) : static_cast<int>(++score_counter);
          auto r = c->Post("/", ScoreBody(who, score), "application/x-www-form-urlencoded");
          ok = r && r->status == 200;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        Stats& s = read ? my_reads : my_posts;
        if (ok) {
          s.ms.push_back(ms);
          if (!read) my_acked[who] = std::max(my_acked[who], score);
          failures_in_a_row = 0;
        } else {
          ++s.failed;
          // The service is gone (killed): stop rather than spin.
          if (++failures_in_a_row >= 20) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
      std::lock_guard lock(mutex);
      posts.ms.insert(posts.ms.end(), my_posts.ms.begin(), my_posts.ms.end());
      posts.failed += my_posts.failed;
      reads.ms.insert(reads.ms.end(), my_reads.ms.begin(), my_reads.ms.end());
      reads.failed += my_reads.failed;
      for (auto [k, v] : my_acked) acked[k] = std::max(acked[k], v);
    });
  }
  for (auto& th : threads) th.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%d connections, %d installs, %.1f s%s\n", o.connections, o.installs, seconds,
              o.rate > 0 ? (", paced at " + std::to_string(static_cast<int>(o.rate)) + "/s").c_str()
                         : ", as fast as the service answers");
  Print("score posts", posts, seconds);
  Print("leaderboard reads", reads, seconds);
  if (!o.acked.empty()) {
    std::ofstream out(o.acked);
    for (auto [k, v] : acked) out << Id(k) << ' ' << v << '\n';
  }
  return 0;
}
