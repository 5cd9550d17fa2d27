/*
 * Runs the curl-backed HTTP client against a small server started inside each test that needs one,
 * and the offline client with no server at all. A request gives back a transfer at once, and its
 * outcome shows on that transfer after finished work has been delivered, either by a direct
 * DeliverFinished call or by an engine frame when the client is a frame service. Failures are
 * reported as error text on the transfer. Shutdown comes last in a client's life: it gives running
 * transfers a grace period, and requests made after it still return a transfer, but one that ends
 * in an error.
 */
#include "platform/http.h"
#include "platform/desktop/http_curl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/behaviour.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

namespace rw {
namespace {

using test::RecordedRequest;
using test::TestHttpServer;
using test::TestReply;

// Transfers that must finish get room even on a slow, loaded machine (a
// sanitizer build moves 10 MiB slowly); only a stall is cut short.
HttpLimits ShortLimits() {
  HttpLimits l;
  l.connect_timeout_seconds = 2;
  l.transfer_timeout_seconds = 20;
  return l;
}

HttpLimits StallLimits() {
  HttpLimits l = ShortLimits();
  // Only the whole-transfer limit drops to 1 second, so a server that goes silent ends the test
  // quickly; the connect limit stays at 2.
  l.transfer_timeout_seconds = 1;
  return l;
}

TEST(HttpForm, PostsFieldsInOrderPercentEncoded) {
  TestHttpServer server;
  server.RouteText("/", "ok");
  CurlHttpClient client(ShortLimits());
  // The values hold characters that have a meaning in a form body (space, &, = and +), an empty
  // value that must still arrive as a field, and two-byte UTF-8 letters.
  const FormFields fields = {{"synctype", "updatedata"},
                             {"PName", "Ann's phone & co=1+2"},
                             {"Emails", "a@b.c"},
                             {"empty", ""},
                             {"uni", "\xC3\xA9t\xC3\xA9 / 100%"}};
  auto t = client.PostForm(server.url(), fields);
  ASSERT_TRUE(test::WaitForTransfer(client, t));
  EXPECT_EQ(t->error(), "");
  EXPECT_EQ(t->text(), "ok");
  EXPECT_EQ(t->status(), 200);
  EXPECT_FLOAT_EQ(t->progress(), 1.0f);

  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].path, "/");
  EXPECT_NE(reqs[0].content_type.find("application/x-www-form-urlencoded"), std::string::npos);
  ASSERT_EQ(reqs[0].form.size(), fields.size());
  // Compared index by index, so a field that is lost, added or moved fails the test.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(reqs[0].form[i].first, fields[i].name);
    EXPECT_EQ(reqs[0].form[i].second, fields[i].value);
  }
  // Reserved characters never reach the wire raw.
  EXPECT_EQ(reqs[0].body.find(' '), std::string::npos);
  // A space is sent as %20 and a real plus as %2B, so the two can't be mixed up when the form is
  // decoded.
  EXPECT_NE(reqs[0].body.find("Ann%27s%20phone%20%26%20co%3D1%2B2"), std::string::npos);
}

// One row of the failure table. With refuse set, the request goes to an address that takes no
// connection and the reply is not used; kind selects the size limit that applies.
struct FailureCase {
  const char* name;
  TestReply reply;
  HttpBody kind;
  bool refuse;
  const char* error_part;  // expected in the error text; "" = any error
};

TEST(HttpTransfers, EveryFailureEndsWithAnErrorText) {
  const std::string ten_mib(10u << 20, 'x');
  // 2 MiB is over the text limit of 1048576 bytes but within the image limit, which
  // ImageLimitIsLargerThanTextLimit relies on.
  const std::string two_mib(2u << 20, 'y');
  const std::vector<FailureCase> cases = {
      {"stalled past the time-out", TestReply{200, "late", "text/plain", true}, HttpBody::Text,
       false, ""},
      {"10 MiB with a length", TestReply{200, ten_mib}, HttpBody::Text, false, "larger than"},
      {"10 MiB streamed", TestReply{200, ten_mib, "text/plain", false, true}, HttpBody::Image,
       false, "larger than"},
      {"2 MiB of text", TestReply{200, two_mib, "text/plain", false, true}, HttpBody::Text, false,
       "larger than 1048576"},
      {"refused connection", TestReply{}, HttpBody::Text, true, ""},
      {"not found", TestReply{404, "no"}, HttpBody::Text, false, "HTTP 404"},
      {"server error", TestReply{500, "{}"}, HttpBody::Text, false, "HTTP 500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server;
    server.Route("/f", [&](const RecordedRequest&) { return c.reply; });
    // Only the stalling row gets the 1-second limit; the 10 MiB rows need the longer one, or a
    // slow machine could time out before the size check is reached.
    CurlHttpClient client(c.reply.stall ? StallLimits() : ShortLimits());
    auto t = client.Get(c.refuse ? test::RefusingUrl() + "/f" : server.url() + "/f", c.kind);
    ASSERT_TRUE(test::WaitForTransfer(client, t));
    EXPECT_NE(t->error(), "");
    // Searching for "" succeeds at position 0, so rows without an expected part rest on the check
    // above that some error text exists.
    EXPECT_NE(t->error().find(c.error_part), std::string::npos) << t->error();
    // A failed transfer exposes no body, neither the "no" sent with the 404 nor the bytes received
    // before a size limit was hit.
    EXPECT_EQ(t->text(), "");
  }
}

TEST(HttpTransfers, ImageLimitIsLargerThanTextLimit) {
  TestHttpServer server;
  server.Route("/big", [](const RecordedRequest&) {
    return TestReply{200, std::string(2u << 20, 'z'), "image/png", false, true};
  });
  CurlHttpClient client(ShortLimits());
  auto t = client.Get(server.url() + "/big", HttpBody::Image);
  ASSERT_TRUE(test::WaitForTransfer(client, t));
  EXPECT_EQ(t->error(), "");
  EXPECT_EQ(t->text().size(), 2u << 20);
}

TEST(HttpTransfers, ReadsFileUrlsAndReportsMissingFiles) {
  const auto dir = std::filesystem::temp_directory_path() / "rw_http_file_test";
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // client opens it.
  std::ofstream(dir / "a.txt", std::ios::binary) << "hello\n";
  CurlHttpClient client(ShortLimits());
  // All three are started before the first is waited for, so the client has to keep their results
  // apart.
  auto ok = client.Get("file://" + (dir / "a.txt").string(), HttpBody::Text);
  auto missing = client.Get("file://" + (dir / "none.txt").string(), HttpBody::Text);
  auto bad_scheme = client.Get("ftp://127.0.0.1/x", HttpBody::Text);
  ASSERT_TRUE(test::WaitForTransfer(client, ok));
  ASSERT_TRUE(test::WaitForTransfer(client, missing));
  ASSERT_TRUE(test::WaitForTransfer(client, bad_scheme));
  EXPECT_EQ(ok->error(), "");
  EXPECT_EQ(ok->text(), "hello\n");
  EXPECT_FLOAT_EQ(ok->progress(), 1.0f);
  EXPECT_NE(missing->error(), "");
  EXPECT_NE(bad_scheme->error(), "");
  std::filesystem::remove_all(dir);
}

TEST(HttpShutdown, LetsTransfersUnderWayFinishWithinTheGrace) {
  TestHttpServer server;
  server.Route("/slow", [](const RecordedRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return TestReply{200, "{}"};
  });
  CurlHttpClient client;
  auto t = client.PostForm(server.url() + "/slow", {{"score", "120"}});
  // The reply takes about 0.2 s, well inside the 2 s grace, so Shutdown lets it finish. No engine
  // runs here, so the result is delivered by hand.
  client.Shutdown(2.0);
  client.DeliverFinished();
  ASSERT_TRUE(t->isDone());
  EXPECT_EQ(t->error(), "");
  EXPECT_EQ(server.Count("/slow"), 1);

  // After Shutdown a request still returns a transfer. It ends with an error at the next delivery
  // and leaves nothing pending.
  auto late = client.Get(server.url() + "/slow", HttpBody::Text);
  client.DeliverFinished();
  ASSERT_TRUE(late->isDone());
  EXPECT_NE(late->error(), "");
  EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpShutdown, AbortsWhatIsStillStalledWhenTheGraceEnds) {
  TestHttpServer server;
  server.Route("/stall", [](const RecordedRequest&) {
    return TestReply{200, "", "text/plain", true};
  });
  CurlHttpClient client;  // default 30 s limit: only the grace ends it
  auto t = client.Get(server.url() + "/stall", HttpBody::Text);
  client.Shutdown(0.2);
  client.DeliverFinished();
  ASSERT_TRUE(t->isDone());
  EXPECT_NE(t->error().find("quitting"), std::string::npos) << t->error();
}

// Work handed to the client runs on its worker, not the caller's thread,
// is waited for as a reply is, and fails once the client has shut down;
// a client without a thread runs it at once.
TEST(HttpOffload, RunsOnTheWorkerAndIsWaitedForAsATransfer) {
  CurlHttpClient client;
  // A plain variable, written before the atomic flag is set. The test reads the flag first, so
  // once it sees true the id is visible to it as well.
  std::thread::id ran_on;
  std::atomic<bool> ran{false};
  auto done = client.Offload([&] {
    // The pause makes it likely that the work is still running when WaitForAll is called, so that
    // call really has to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ran_on = std::this_thread::get_id();
    ran = true;
  });
  EXPECT_TRUE(client.WaitForAll(10));
  EXPECT_TRUE(ran);
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_FALSE(done->isDone());  // handed over in the next frame, as a reply is
  client.DeliverFinished();
  ASSERT_TRUE(done->isDone());
  EXPECT_EQ(done->error(), "");

  client.Shutdown(0);
  bool late_ran = false;
  auto late = client.Offload([&] { late_ran = true; });
  client.DeliverFinished();
  ASSERT_TRUE(late->isDone());
  EXPECT_NE(late->error(), "");
  EXPECT_FALSE(late_ran);

  // Offloaded work on this client is done when Offload returns, with no delivery step, while its
  // requests fail only at the next frame.
  NullHttpClient offline;
  bool inline_ran = false;
  auto at_once = offline.Offload([&] { inline_ran = true; });
  EXPECT_TRUE(inline_ran);
  EXPECT_TRUE(at_once->isDone());
}

// Fetches url in a task and records the reply. http is used without a null check once the task
// starts, so http and url must be set before the first frame runs.
class Waiter : public Behaviour {
 public:
  HttpClient* http = nullptr;
  std::string url;
  std::string got;
  bool resumed = false;
  void Start() override { StartTask("fetch", Fetch()); }
  Task Fetch() {
    // t lives in the coroutine's frame, so the transfer is still there to be read when the task
    // resumes.
    auto t = http->Get(url, HttpBody::Text);
    co_await TransferDone(t);
    got = t->text();
    resumed = true;
  }
};

class HttpEngineTest : public test::EngineTest {};

TEST_F(HttpEngineTest, WaitingTaskResumesOnTheMainThreadWhenTheTransferEnds) {
  TestHttpServer server;
  server.RouteText("/t", "body");
  CurlHttpClient client(ShortLimits());
  // As a frame service the client delivers finished transfers during the frame, which is what lets
  // the waiting task go on.
  engine.AddFrameService(&client);
  auto* w = engine.CreateObject("w")->AddBehaviour<Waiter>();
  w->http = &client;
  w->url = server.url() + "/t";
  EXPECT_TRUE(test::RunFramesUntil(engine, [&] { return w->resumed; }));
  EXPECT_EQ(w->got, "body");
  // The client is local to the test while the engine belongs to the fixture and outlives it, so it
  // has to be taken out here.
  engine.RemoveFrameService(&client);
}

TEST(HttpNull, FailsEveryTransferAtTheNextFrame) {
  NullHttpClient client;
  // Declared after the client, so the engine is destroyed first and never holds a dead frame
  // service.
  Engine engine;
  engine.AddFrameService(&client);
  auto t = client.PostForm("http://127.0.0.1:1/", {{"a", "b"}});
  EXPECT_FALSE(t->isDone());
  engine.RunFrame(1.0 / 60);
  ASSERT_TRUE(t->isDone());
  EXPECT_EQ(t->error(), "offline");
}

}  // namespace
}  // namespace rw
