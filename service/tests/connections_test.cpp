// Connections as the internet makes them: slow, idle, too many, malformed;
// a second instance on a used port; a stop in the middle of a request.

#include <chrono>

#include "support/raw_client.h"
#include "support/service_test.h"

namespace svc::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The empty line ends the headers. No Connection header is sent, so under HTTP/1.1 the connection
// stays open after the reply, which the idle and cap tests depend on.
std::string Get(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Content-Length is taken from the whole body, so a caller may send only part of the result and
// the service knows that more is due. Text passed as extra has to end with its own line break, or
// it would run into the Content-Length header.
std::string FormPost(const std::string& body, const std::string& extra = "") {
  return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
         "application/x-www-form-urlencoded\r\n" +
         extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ServiceConnections, SlowAndIdleClientsAreCutOffWhileOthersAreServed) {
  TempDir dir;
  const std::string conf = dir.Write(
      "s.conf", "rate_limit = 0\nheader_timeout = 1\nbody_timeout = 1\nidle_timeout = 2\n");
  ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  struct Case {
    const char* what;
    std::string first;  // sent at once
    std::string slow;   // then a byte every 100 ms
  };
  const std::string post = FormPost(ScorePost("slowpoke", 99));
  // The 4 steps over the empty line itself. The second case then sends its complete headers at
  // once and only the body slowly, so that it runs into body_timeout and not header_timeout.
  const auto body_at = post.find("\r\n\r\n") + 4;
  for (const Case& k : std::vector<Case>{
           {"headers a byte at a time", "", Get("/leaderboard?phoneId=slowpoke")},
           {"a body a byte at a time", post.substr(0, body_at), post.substr(body_at)},
       }) {
    SCOPED_TRACE(k.what);
    RawConnection slow(service.port());
    ASSERT_TRUE(slow.Send(k.first));
    auto c = service.Client();
    bool closed = false;
    // The whole request would take 6 s or more; the deadline is 1 s.
    for (std::size_t i = 0; i < k.slow.size() && !closed; ++i) {
      // A send that fails means the service has already closed its end. The loop then stops with
      // closed still false, and the check after the loop looks for the close once more.
      if (!slow.Send(k.slow.substr(i, 1))) break;
      // This wait also sets the pace: while the connection stays open it takes the 100 ms between
      // two bytes.
      closed = slow.ClosedWithin(milliseconds(100));
      // Every fifth byte another client makes a full request, which shows that the slow connection
      // does not hold up the rest.
      if (i % 5 == 0) {
        EXPECT_EQ(Ok(c->Get("/leaderboard"))["state"], "success");
      }
      ASSERT_LT(i, 40u) << "still open after 4 s";
    }
    EXPECT_TRUE(closed || slow.ClosedWithin(seconds(1)));
  }
  // An idle keep-alive connection stays a while, then is closed.
  RawConnection idle(service.port());
  ASSERT_TRUE(idle.Send(Get("/health")));
  EXPECT_EQ(StatusOf(idle.ReadReply(seconds(2))), 200);
  // With idle_timeout at 2 s the connection must outlive the first half second, then close within
  // the 4 s that follow.
  EXPECT_FALSE(idle.ClosedWithin(milliseconds(500)));
  EXPECT_TRUE(idle.ClosedWithin(seconds(4)));
  // The slow post never reached the store.
  auto c = service.Client();
  EXPECT_TRUE(Ok(c->Get("/leaderboard?phoneId=slowpoke"))["player"].is_null());
  const std::string metrics = c->Get("/metrics")->body;
  // One timeout for the slow headers and one for the slow body. The idle connection had no request
  // under way when it was closed, so it is not counted.
  EXPECT_NE(metrics.find("ropewick_request_timeouts_total 2\n"), std::string::npos) << metrics;
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

TEST(ServiceConnections, ConnectionsOverACapAreRefusedAtOnce) {
  struct Case {
    const char* config;
    // Null for the cap on all connections, where a different source address would be refused as
    // well.
    const char* other_source;  // an address whose connections are still taken
  };
  for (const Case& k : {Case{"max_connections = 3\n", nullptr},
                        Case{"max_connections_per_address = 3\n", "127.0.0.2"}}) {
    SCOPED_TRACE(k.config);
    TempDir dir;
    const std::string conf = dir.Write("s.conf", std::string("rate_limit = 0\n") + k.config);
    ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
    ASSERT_TRUE(service.listening()) << service.Log();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
      held.push_back(std::make_unique<RawConnection>(service.port()));
      // A full request and reply on each connection proves that the service has taken it, so all
      // three places are in use before the next one connects.
      ASSERT_TRUE(held.back()->Send(Get("/health")));
      EXPECT_EQ(StatusOf(held.back()->ReadReply(seconds(2))), 200);
    }
    RawConnection extra(service.port());
    // Nothing is sent first: the refusal has to come on connecting, without waiting for a request.
    const std::string refused = extra.Read(seconds(2));
    EXPECT_EQ(StatusOf(refused), 503) << refused;
    EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos);
    if (k.other_source) {
      RawConnection other(service.port(), k.other_source);
      ASSERT_TRUE(other.Send(Get("/health")));
      EXPECT_EQ(StatusOf(other.ReadReply(seconds(2))), 200);
    }
    // A place given back is taken again.
    held.pop_back();
    // The service learns of the close on its own time. Without this pause the next connection
    // could arrive while the old one is still counted.
    std::this_thread::sleep_for(milliseconds(200));
    RawConnection again(service.port());
    ASSERT_TRUE(again.Send(Get("/health")));
    EXPECT_EQ(StatusOf(again.ReadReply(seconds(2))), 200);
    EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
  }
}

TEST(ServiceConnections, UnreadableRequestsGetTheirStatusAndTheServiceGoesOn) {
  TempDir dir;
  ServiceProcess service(dir.path, {"--database", "sqlite:s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  // The sizes lie just past or well past their limits: 9000 bytes of padding against 8192, and
  // 2000000 bytes against 1048576. The last case sends no body at all, so its 413 has to come from
  // the declared length alone.
  for (const Case& k : std::vector<Case>{
           {"not HTTP", "HELLO THERE\r\n\r\n", 400},
           {"a bad length", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: ten\r\n\r\n", 400},
           {"headers over 8 KiB",
            "GET /health HTTP/1.1\r\nHost: a\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n",
            431},
           {"a body over 1 MiB", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 2000000\r\n\r\n",
            413},
       }) {
    SCOPED_TRACE(k.what);
    RawConnection c(service.port());
    ASSERT_TRUE(c.Send(k.request));
    const std::string reply = c.ReadReply(seconds(2));
    EXPECT_EQ(StatusOf(reply), k.status) << reply;
    EXPECT_NE(reply.find("\"state\":\"error\""), std::string::npos) << reply;
    // After such a request the connection must not be used again, so the service has to close it
    // and not merely answer.
    EXPECT_TRUE(c.ClosedWithin(seconds(2)));
  }
  EXPECT_EQ(Ok(service.Client()->Get("/leaderboard"))["state"], "success");
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

TEST(ServiceConnections, APortInUseStopsTheStart) {
  TempDir dir;
  // Unreplayed scores count on this board.
  const std::string conf = dir.Write("s.conf", "verified_only = 0\n");
  ServiceProcess first(dir.path, {"--config", conf, "--database", "sqlite:a.sqlite"});
  ASSERT_TRUE(first.listening()) << first.Log();
  // The second instance gets a store of its own, which leaves the port as the only thing the two
  // can clash over.
  const Finished second =
      RunToEnd(dir.path, {"--database", "sqlite:b.sqlite", "--port", std::to_string(first.port())});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
  // Every request still reaches the first instance.
  auto c = first.Client();
  // Twenty different installs with one score each. The total below is 20 only if none of the posts
  // was answered by another process with another store.
  for (int i = 0; i < 20; ++i) {
    const std::string id = "port" + std::to_string(i);
    EXPECT_EQ(Ok(c->Post("/", ScorePost(id, 10 + i), kForm))["state"], "success");
  }
  EXPECT_EQ(Ok(c->Get("/leaderboard"))["total"], 20);
  EXPECT_EQ(first.ErrorLines(), std::vector<std::string>()) << first.Log();
}

// SIGTERM: no new connections, idle ones closed, the request in flight
// answered and committed, the process gone within 5 s.
TEST(ServiceConnections, StopFinishesTheRequestsInFlight) {
  TempDir dir;
  const std::vector<std::string> args{"--config", dir.Write("s.conf", "verified_only = 0\n"),
                                      "--database", "sqlite:s.sqlite"};
  // Held by pointer so that a second process can take its place later, with the same arguments and
  // so the same store.
  auto service = std::make_unique<ServiceProcess>(dir.path, args);
  ASSERT_TRUE(service->listening()) << service->Log();
  const int port = service->port();
  RawConnection idle(port);
  ASSERT_TRUE(idle.Send(Get("/health")));
  ASSERT_EQ(StatusOf(idle.ReadReply(seconds(2))), 200);
  const std::string post = FormPost(ScorePost("inflight", 4321));
  // The cut falls 20 bytes before the end of the body. The service has the complete headers and
  // knows from Content-Length that the request is not finished.
  const auto half = post.size() - 20;
  RawConnection busy(port);
  ASSERT_TRUE(busy.Send(post.substr(0, half)));
  // Gives the service time to read the first part, so that the request is in flight when the
  // signal arrives.
  std::this_thread::sleep_for(milliseconds(100));

  const auto stopped = std::chrono::steady_clock::now();
  service->Signal(SIGTERM);
  // Seeing the idle connection close also shows that the stop has begun, so the late connection
  // below really comes after it.
  EXPECT_TRUE(idle.ClosedWithin(seconds(2)));
  RawConnection late(port);
  // A refused connection, a failed send and silence are all acceptable here. Only a 200 would mean
  // that a new client was served during the stop.
  EXPECT_FALSE(late.connected() && late.Send(Get("/health")) &&
               StatusOf(late.ReadReply(milliseconds(500))) == 200);
  ASSERT_TRUE(busy.Send(post.substr(half)));
  const std::string reply = busy.ReadReply(seconds(3));
  EXPECT_EQ(StatusOf(reply), 200) << reply;
  // The reply tells the client not to reuse the connection, since the process ends after it.
  EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
  EXPECT_EQ(service->Wait(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, seconds(5));
  EXPECT_EQ(service->ErrorLines(), std::vector<std::string>()) << service->Log();

  // The new process starts before the old object is destroyed, so the Wait above has to come
  // first: the old process must have given up the store by then. Reading 4321 back proves that the
  // post answered during the stop was committed.
  service = std::make_unique<ServiceProcess>(dir.path, args);
  ASSERT_TRUE(service->listening()) << service->Log();
  EXPECT_EQ(Ok(service->Client()->Get("/leaderboard?phoneId=inflight"))["player"]["score"], 4321);
}

}  // namespace
}  // namespace svc::test
