// Connection load for ropewick-service on 127.0.0.1: many connections at
// once, as the internet makes them, driven by epoll (a connection costs
// the generator no thread either). For a bounded time it keeps:
//   --busy C     connections that send a request as soon as the last one is
//                answered (a share --reads of leaderboard reads, the rest
//                score posts), on --threads threads;
//   --idle N     keep-alive connections that made one request and then wait;
//   --slow M     clients that send a request one byte a second (and connect
//                again when the service cuts them off);
//   --probe R    new clients a second, each reading the leaderboard on a new
//                connection: their latency, from connect to the whole reply,
//                is what a player arriving at that moment sees.
// Connections come from the loopback addresses 127.0.0.2 to 127.0.0.251 in
// turn (the service caps connections per address), probes from 127.0.0.1.
//
//   ropewick-service-conns --port N [--seconds S] [--busy C] [--reads F]
//       [--installs K] [--idle N] [--slow M] [--probe R] [--threads T]
//
// Index: Options/Usage, Stats, Link (one connection's bytes), Busy (the
// closed-loop threads), Crowd (idle, slow and probes), main.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  int busy = 0;
  double reads = 0.5;
  int installs = 5000;
  int idle = 0;
  int slow = 0;
  double probe = 0;
  int threads = 4;
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "ropewick-service-conns: %s\n"
               "usage: ropewick-service-conns --port N [--seconds S] [--busy C] [--reads F]"
               " [--installs K] [--idle N] [--slow M] [--probe R] [--threads T]\n",
               why);
  return 2;
}

struct Stats {
  std::vector<double> ms;
  long failed = 0;
  long busy = 0;  // refused with 503 "busy, try again"
  void Add(const Stats& o) {
    ms.insert(ms.end(), o.ms.begin(), o.ms.end());
    failed += o.failed;
    busy += o.busy;
  }
};

void Print(const char* what, Stats& s, double seconds) {
  std::sort(s.ms.begin(), s.ms.end());
  auto at = [&](double q) {
    return s.ms.empty()
               ? 0.0
               : s.ms[std::min(s.ms.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(s.ms.size())))];
  };
  std::printf(
      "%-18s %8zu ok %6ld failed  %8.0f/s  p50 %7.2f ms  p99 %7.2f ms  max %8.2f ms  %ld told to "
      "wait\n",
      what, s.ms.size(), s.failed, static_cast<double>(s.ms.size()) / seconds, at(0.5), at(0.99),
      s.ms.empty() ? 0.0 : s.ms.back(), s.busy);
}

// A non-blocking connection from loopback address `source` (0: 127.0.0.1).
int Open(int port, int source) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (source > 0) {
    // The port is chosen at connect, per destination: each address has
    // the whole ephemeral range.
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7f000000u | static_cast<std::uint32_t>(2 + source % 250));
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

// One connection's request and the reply as it comes in.
struct Link {
  int fd = -1;
  std::string out;
  std::size_t sent = 0;
  std::string in;
  Clock::time_point t0;
  bool read = false;  // a leaderboard read (else a score post)
  int install = 0;
  long score = 0;

  // Sends what it can; false on a broken connection.
  bool Flush() {
    while (sent < out.size()) {
      const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EINPROGRESS || errno == ENOTCONN)) return true;
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads what is there. 1: a whole reply (status in `status`, and
  // `closing` when the service will close), 0: not yet, -1: broken.
  int Receive(int& status, bool& closing) {
    char buffer[16384];
    for (;;) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        in.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EAGAIN) break;
      return in.empty() ? -1 : Whole(status, closing) ? 1 : -1;
    }
    return Whole(status, closing) ? 1 : 0;
  }
  bool Whole(int& status, bool& closing) {
    const auto head = in.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    std::size_t length = 0;
    const auto at = in.find("Content-Length: ");
    if (at != std::string::npos && at < head)
      length = std::strtoul(in.c_str() + at + 16, nullptr, 10);
    if (in.size() < head + 4 + length) return false;
    status = in.size() > 12 ? std::atoi(in.c_str() + 9) : 0;
    closing = in.find("Connection: close") < head;
    in.erase(0, head + 4 + length);
    return true;
  }
};

std::string GetRequest(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string ScoreRequest(int install, long score) {
  const std::string body = "synctype=updatedata&appId=25&phoneType=android&phoneId=load" +
                           std::to_string(install) + "&gems=1&score=" + std::to_string(score) +
                           "&lStarString=1&lScoreString=1&Ratio=800x480&PName=&Emails=";
  return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
         "application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::atomic<long> score_counter{0};

// Closed-loop connections on one thread.
void Busy(const Options& o, int first, int count, Clock::time_point end, Stats& posts,
          Stats& reads) {
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  std::vector<Link> links(static_cast<std::size_t>(count));
  std::mt19937 random(static_cast<unsigned>(first) * 7919u + 1u);
  std::uniform_int_distribution<int> install(0, o.installs - 1);
  std::uniform_real_distribution<double> coin(0, 1);
  auto next = [&](Link& l) {
    l.read = coin(random) < o.reads;
    l.install = install(random);
    if (l.read) {
      l.out = GetRequest("/leaderboard?top=10&phoneId=load" + std::to_string(l.install));
    } else {
      l.score = ++score_counter;
      l.out = ScoreRequest(l.install, l.score);
    }
    l.sent = 0;
    l.t0 = Clock::now();
    return l.Flush();
  };
  auto connect_link = [&](std::size_t i) {
    Link& l = links[i];
    if (l.fd >= 0) close(l.fd);
    l = Link{};
    l.fd = Open(o.port, first + static_cast<int>(i));
    if (l.fd < 0) return false;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLET;
    ev.data.u64 = i;
    epoll_ctl(ep, EPOLL_CTL_ADD, l.fd, &ev);
    return next(l);
  };
  for (std::size_t i = 0; i < links.size(); ++i) connect_link(i);
  std::vector<epoll_event> events(1024);
  // Connections told to wait (503 with Retry-After) and when they go on:
  // as the game does, they come back a second later.
  std::vector<std::pair<Clock::time_point, std::size_t>> paused;
  while (Clock::now() < end) {
    const auto now = Clock::now();
    for (std::size_t p = 0; p < paused.size();) {
      if (paused[p].first > now) {
        ++p;
        continue;
      }
      next(links[paused[p].second]);
      paused[p] = paused.back();
      paused.pop_back();
    }
    const int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), 10);
    for (int e = 0; e < n; ++e) {
      const std::size_t i = events[static_cast<std::size_t>(e)].data.u64;
      Link& l = links[i];
      if (!l.Flush()) {
        ++(l.read ? reads : posts).failed;
        connect_link(i);
        continue;
      }
      int status = 0;
      bool closing = false;
      const int got = l.Receive(status, closing);
      if (got == 0) continue;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - l.t0).count();
      Stats& s = l.read ? reads : posts;
      if (got > 0 && status == 200)
        s.ms.push_back(ms);
      else if (got > 0 && status == 503)
        ++s.busy;
      else
        ++s.failed;
      if (got < 0 || closing)
        connect_link(i);
      else if (status == 503)
        paused.emplace_back(Clock::now() + std::chrono::seconds(1), i);
      else
        next(l);
    }
  }
  for (Link& l : links)
    if (l.fd >= 0) close(l.fd);
  close(ep);
}

struct CrowdResult {
  long idle_open_at_end = 0;
  long slow_bytes = 0;
  long slow_cut_off = 0;
  Stats probes;
};

// The idle connections, the slow clients and the probes, on one thread.
void Crowd(const Options& o, Clock::time_point start, Clock::time_point end, CrowdResult& r) {
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  // Each fd's role: idle (0), slow (1), probe (2).
  struct Member {
    int role = 0;
    Link link;
    std::size_t slow_at = 0;
    std::size_t slot = 0;  // a slow client's place in the second
  };
  std::vector<Member> members;
  members.reserve(static_cast<std::size_t>(o.idle + o.slow) + 1024);
  std::vector<std::size_t> free_slots;
  auto add = [&](int role, int fd) {
    std::size_t i;
    if (!free_slots.empty()) {
      i = free_slots.back();
      free_slots.pop_back();
    } else {
      i = members.size();
      members.emplace_back();
    }
    members[i] = Member{};
    members[i].role = role;
    members[i].link.fd = fd;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLET | EPOLLRDHUP;
    ev.data.u64 = i;
    epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
    return i;
  };
  auto drop = [&](std::size_t i) {
    close(members[i].link.fd);
    members[i].link.fd = -1;
    free_slots.push_back(i);
  };
  const std::string slow_request = GetRequest("/leaderboard?top=10&phoneId=slowclient");
  int source = 0;
  // The idle connections: each makes one request, then waits.
  for (int i = 0; i < o.idle; ++i) {
    const int fd = Open(o.port, ++source);
    if (fd < 0) continue;
    const std::size_t m = add(0, fd);
    members[m].link.out = GetRequest("/health");
    members[m].link.Flush();
  }
  // The slow clients send in turn, spread over each second, as clients
  // that do not know each other would.
  constexpr std::size_t kNone = SIZE_MAX;
  std::vector<std::size_t> slots(static_cast<std::size_t>(o.slow), kNone);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const int fd = Open(o.port, ++source);
    if (fd < 0) continue;
    slots[k] = add(1, fd);
    members[slots[k]].slot = k;
  }
  const auto interval = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(o.probe > 0 ? 1.0 / o.probe : 1e9));
  auto next_probe = start;
  std::size_t next_slot = 0;
  long round = 0;
  auto slot_time = [&] {
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                       static_cast<double>(round) +
                       static_cast<double>(next_slot) / static_cast<double>(slots.size())));
  };
  std::vector<epoll_event> events(1024);
  std::mt19937 random(42);
  std::uniform_int_distribution<int> install(0, o.installs - 1);
  while (Clock::now() < end) {
    const auto now = Clock::now();
    if (o.probe > 0 && now >= next_probe) {
      next_probe += interval;
      const int fd = Open(o.port, 0);
      if (fd < 0) {
        ++r.probes.failed;
      } else {
        const std::size_t m = add(2, fd);
        Link& l = members[m].link;
        l.t0 = now;
        l.out = GetRequest("/leaderboard?top=10&phoneId=load" + std::to_string(install(random)));
        l.Flush();
      }
    }
    // A byte a second from each slow client.
    while (!slots.empty() && now >= slot_time()) {
      if (slots[next_slot] != kNone) {
        Member& m = members[slots[next_slot]];
        const char byte = slow_request[m.slow_at++ % slow_request.size()];
        if (send(m.link.fd, &byte, 1, MSG_NOSIGNAL) == 1) ++r.slow_bytes;
      }
      if (++next_slot == slots.size()) {
        next_slot = 0;
        ++round;
      }
    }
    const int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), 5);
    for (int e = 0; e < n; ++e) {
      const std::size_t i = events[static_cast<std::size_t>(e)].data.u64;
      if (members[i].link.fd < 0) continue;
      Member& m = members[i];
      int status = 0;
      bool closing = false;
      if (m.role == 2) {
        m.link.Flush();
        const int got = m.link.Receive(status, closing);
        if (got == 0) continue;
        if (got > 0 && status == 200)
          r.probes.ms.push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - m.link.t0).count());
        else
          ++r.probes.failed;
        drop(i);
        continue;
      }
      const int got = m.link.Receive(status, closing);
      if (got >= 0 && !closing) continue;
      // Closed by the service: a slow client was cut off and comes again.
      const int role = m.role;
      const std::size_t slot = m.slot;
      drop(i);
      if (role == 1) {
        ++r.slow_cut_off;
        slots[slot] = kNone;
        const int fd = Open(o.port, ++source);
        if (fd < 0) continue;
        slots[slot] = add(1, fd);
        members[slots[slot]].slot = slot;
      }
    }
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].link.fd < 0) continue;
    if (members[i].role == 0) {
      // Still open? A peek sees a close (0) or a reset.
      char byte;
      const ssize_t n = recv(members[i].link.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n < 0 && errno == EAGAIN) ++r.idle_open_at_end;
    }
    close(members[i].link.fd);
  }
  close(ep);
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
    else if (a == "--busy")
      o.busy = std::atoi(v);
    else if (a == "--reads")
      o.reads = std::atof(v);
    else if (a == "--installs")
      o.installs = std::atoi(v);
    else if (a == "--idle")
      o.idle = std::atoi(v);
    else if (a == "--slow")
      o.slow = std::atoi(v);
    else if (a == "--probe")
      o.probe = std::atof(v);
    else if (a == "--threads")
      o.threads = std::atoi(v);
    else
      return Usage(("unknown option " + a).c_str());
  }
  if (o.port <= 0 || o.busy < 0 || o.idle < 0 || o.slow < 0 || o.installs < 1 || o.seconds <= 0 ||
      o.seconds > 600 || o.threads < 1)
    return Usage("bad --port, --busy, --idle, --slow, --installs, --threads or --seconds");
  // Every connection is a file descriptor.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  const long needed = o.busy + o.idle + 2L * o.slow + 256;
  if (files.rlim_cur != RLIM_INFINITY && static_cast<long>(files.rlim_cur) < needed) {
    std::fprintf(stderr, "ropewick-service-conns: %ld connections need more open files than %ld\n",
                 needed, static_cast<long>(files.rlim_cur));
    return 1;
  }

  // The crowd gathers first (a second for every 5,000 connections), then
  // the clock starts.
  const auto setup = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 + (o.idle + o.slow) / 5000.0));
  const auto start = Clock::now() + setup;
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  CrowdResult crowd;
  std::thread crowd_thread;
  if (o.idle + o.slow > 0 || o.probe > 0)
    crowd_thread = std::thread([&] { Crowd(o, start, end, crowd); });
  std::vector<std::thread> busy;
  std::vector<Stats> posts(static_cast<std::size_t>(o.threads)),
      reads(static_cast<std::size_t>(o.threads));
  const int threads = std::min(o.threads, std::max(o.busy, 1));
  for (int t = 0; t < threads && o.busy > 0; ++t) {
    const int first = o.busy * t / threads, last = o.busy * (t + 1) / threads;
    busy.emplace_back([&, t, first, last] {
      std::this_thread::sleep_until(start);
      Busy(o, 100000 + first, last - first, end, posts[static_cast<std::size_t>(t)],
           reads[static_cast<std::size_t>(t)]);
    });
  }
  for (auto& t : busy) t.join();
  if (crowd_thread.joinable()) crowd_thread.join();
  Stats all_posts, all_reads;
  for (int t = 0; t < o.threads; ++t) {
    all_posts.Add(posts[static_cast<std::size_t>(t)]);
    all_reads.Add(reads[static_cast<std::size_t>(t)]);
  }
  std::printf("%d busy, %d idle, %d slow connections, %.0f new clients/s, %.1f s\n", o.busy, o.idle,
              o.slow, o.probe, o.seconds);
  if (o.busy > 0) {
    if (o.reads < 1) Print("score posts", all_posts, o.seconds);
    if (o.reads > 0) Print("leaderboard reads", all_reads, o.seconds);
  }
  if (o.probe > 0) Print("new-client reads", crowd.probes, o.seconds);
  if (o.idle > 0)
    std::printf("idle connections   %ld of %d still open at the end\n", crowd.idle_open_at_end,
                o.idle);
  if (o.slow > 0)
    std::printf("slow clients       %ld bytes sent, cut off %ld times\n", crowd.slow_bytes,
                crowd.slow_cut_off);
  return 0;
}
