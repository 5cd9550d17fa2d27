// What operators see and rely on: readiness apart from liveness, the
// metrics, the access log, time-stamped and rate-limited error lines, and
// posts from foreign web pages refused.

#include <map>
#include <regex>
#include <sstream>

#include "support/service_test.h"

namespace svc::test {
namespace {

// "name{labels} value" lines of the metrics, by "name{labels}".
std::map<std::string, double> Metrics(httplib::Client& c) {
  std::map<std::string, double> m;
  auto r = c.Get("/metrics");
  if (!r || r->status != 200) {
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and an empty map returned. The caller goes on and its own checks fail too.
    ADD_FAILURE() << "no metrics";
    return m;
  }
  std::istringstream in(r->body);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Split at the last space, because a label value may contain spaces while the number cannot.
    // "ropewick_rank_index_size 3" gives that name as the key and 3 as the value.
    const auto space = line.rfind(' ');
    m[line.substr(0, space)] = std::stod(line.substr(space + 1));
  }
  return m;
}

// A UTC time with milliseconds, then the level in brackets, then the text. It is meant for one
// line at a time, as the dot does not match a line break.
const std::regex kStamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[(info|error|access)\] .*)");

TEST(ServiceOperations, MetricsCountRequestsByRouteAndStatus) {
  TempDir dir;
  const std::string conf = dir.Write("s.conf", "rate_limit = 0\nverified_only = 0\n");
  ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  auto c = service.Client();
  for (int i = 0; i < 3; ++i)
    Ok(c->Post("/", ScorePost("metric" + std::to_string(i), 100 + i), kForm));
  for (int i = 0; i < 5; ++i) Ok(c->Get("/leaderboard?phoneId=metric1"));
  EXPECT_EQ(c->Get("/leaderboard?top=0")->status, 400);
  EXPECT_EQ(c->Get("/nothing")->status, 404);
  const auto m = Metrics(*c);
  // A missing metric gives -1, which none of the checks below accepts. Looking it up with m[key]
  // would give 0 instead and let the checks for 0 pass on a metric that does not exist.
  const auto at = [&](const std::string& key) {
    const auto it = m.find(key);
    return it == m.end() ? -1.0 : it->second;
  };
  EXPECT_EQ(at(R"(ropewick_requests_total{route="/",status="200"})"), 3);
  EXPECT_EQ(at(R"(ropewick_requests_total{route="/leaderboard",status="200"})"), 5);
  EXPECT_EQ(at(R"(ropewick_requests_total{route="/leaderboard",status="400"})"), 1);
  // Unknown paths share the route "other", so the paths clients make up do not each add a line to
  // the metrics.
  EXPECT_EQ(at(R"(ropewick_requests_total{route="other",status="404"})"), 1);
  // The durations are kept by route and not by status: five good requests and the refused top=0
  // make 6. The +Inf bucket below takes in every duration, so it must equal this count.
  EXPECT_EQ(at(R"(ropewick_request_duration_seconds_count{route="/leaderboard"})"), 6);
  EXPECT_EQ(at(R"(ropewick_request_duration_seconds_bucket{route="/leaderboard",le="+Inf"})"), 6);
  EXPECT_GT(at(R"(ropewick_request_duration_seconds_sum{route="/leaderboard"})"), 0);
  // Three different device ids were posted, each with a score, and each takes one place in the
  // index.
  EXPECT_EQ(at("ropewick_rank_index_size"), 3);
  EXPECT_EQ(at("ropewick_store_errors_total"), 0);
  EXPECT_EQ(at("ropewick_write_queue_depth"), 0);
  // The connection that asks for the metrics is itself open.
  EXPECT_GE(at("ropewick_connections_open"), 1);
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

TEST(ServiceOperations, TheAccessLogHasEveryRequestAndNoDeviceId) {
  for (const std::string format : {"text", "json", "off"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    const std::string conf = dir.Write("s.conf", "rate_limit = 0\naccess_log = " + format + "\n");
    auto service = std::make_unique<ServiceProcess>(
        dir.path, std::vector<std::string>{"--config", conf, "--database", "sqlite:s.sqlite"});
    ASSERT_TRUE(service->listening()) << service->Log();
    {
      // The client lives only in this block, so it is gone before the signal is sent.
      auto c = service->Client();
      Ok(c->Post("/", ScorePost("secret-device-7", 55), kForm));
      Ok(c->Get("/leaderboard?top=3&phoneId=secret-device-7"));
      EXPECT_EQ(c->Get("/images/icon/none.png")->status, 404);
    }
    service->Signal(SIGTERM);
    // Waiting for the exit before reading the output makes sure that the last access lines have
    // been written.
    ASSERT_EQ(service->Wait(), 0);
    const std::string out = service->Out();
    // The id was sent both in a form body and in a query string, so neither may be copied into the
    // log.
    EXPECT_EQ(out.find("secret-device"), std::string::npos) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    // The start-up line shares this output with the access log. It is left out so that one line
    // for each request remains.
    for (std::string line; std::getline(in, line);)
      if (line.find("listening on") == std::string::npos) lines.push_back(line);
    if (format == "off") {
      EXPECT_EQ(lines, std::vector<std::string>());
      continue;
    }
    ASSERT_EQ(lines.size(), 3u) << out;
    // The log names the route and not the path asked for: /images/icon/none.png appears as
    // /images/icon, and the query of the leaderboard request is dropped.
    const std::vector<std::pair<std::string, int>> expected = {
        {"/", 200}, {"/leaderboard", 200}, {"/images/icon", 404}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      if (format == "json") {
        // The false turns off exceptions: a line that is not JSON gives a discarded value, which
        // the next check reports as a plain failure.
        const Json j = Json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(j.is_object());
        EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
        EXPECT_EQ(j["route"], expected[i].first);
        EXPECT_EQ(j["status"], expected[i].second);
        EXPECT_GE(j["ms"].get<double>(), 0);
      } else {
        EXPECT_TRUE(std::regex_match(lines[i], kStamped));
        // The spaces on both sides make the match exact: " / 200 " cannot be found inside a line
        // for a longer route or another number.
        EXPECT_NE(
            lines[i].find(" " + expected[i].first + " " + std::to_string(expected[i].second) + " "),
            std::string::npos);
        EXPECT_NE(lines[i].find(" ms"), std::string::npos);
      }
    }
    EXPECT_EQ(service->ErrorLines(), std::vector<std::string>()) << service->Log();
  }
}

TEST(ServiceOperations, PostsFromOriginsNotAllowedAreRefusedBeforeTheyAreProcessed) {
  struct Case {
    std::string cors;    // cors_origin
    std::string origin;  // "" = no Origin header
    int status;
  };
  // Browsers send the origin "null" for pages without a usable origin, such as sandboxed frames,
  // so it must not pass as if the header were absent. With no cors_origin line at all, every post
  // that names an origin is refused.
  const std::vector<Case> cases = {
      {"https://games.example", "https://games.example", 200},
      {"https://games.example", "", 200},  // the game itself sends none
      {"https://games.example", "https://evil.example", 403},
      {"https://games.example", "null", 403},
      {"", "https://games.example", 403},
      {"*", "https://anyone.example", 200},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cors + " / " + k.origin);
    TempDir dir;
    const std::string conf =
        dir.Write("s.conf", std::string("verified_only = 0\n") +
                                (k.cors.empty() ? "" : "cors_origin = " + k.cors + "\n"));
    ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
    ASSERT_TRUE(service.listening()) << service.Log();
    auto c = service.Client();
    httplib::Headers h;
    if (!k.origin.empty()) h.emplace("Origin", k.origin);
    // Both kinds of post go through the same check, so a refused origin can neither register an
    // install nor store a score.
    for (const std::string& body : {FirstContactPost("origin1"), ScorePost("origin1", 77)}) {
      auto r = c->Post("/", h, body, kForm);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, k.status) << r->body;
    }
    // Refused means not stored; reading the board is open to every origin.
    const Json board = Ok(c->Get("/leaderboard?phoneId=origin1", h));
    // Both posts use the same device id and only the score puts it on the board, so accepted posts
    // give a total of 1 and not 2.
    EXPECT_EQ(board["total"], k.status == 200 ? 1 : 0);
    EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
  }
}

// On PostgreSQL, whose server can go away under the service.
using Operations = ServiceTest;

// The test checks both stores while they work. On PostgreSQL it then stops the database and
// follows three things at once: the replies, the error counter and the number of lines logged.
TEST_P(Operations, ReadinessFollowsTheStoreAndItsErrorsAreLoggedOnceASecond) {
  Start();
  EXPECT_EQ(client_->Get("/ready")->status, 200);
  Ok(Post(ScorePost("ready1", 10)));
  if (GetParam() == StoreKind::kSqlite) return;  // nothing to take away

  pg_->Stop();
  // Liveness stays; readiness and the writes fail, each with its reason.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(client_->Get("/health")->status, 200);
    EXPECT_EQ(client_->Get("/ready")->status, 503);
    // The service must answer each write with a 503 and stay up; it may not hang or report success
    // for a score it could not store.
    EXPECT_EQ(Post(ScorePost("ready2", 20 + i))->status, 503);
  }
  // The pause outlasts the one-second limit on error lines, so the failed check after it can bring
  // out the count of the errors held back. The second pause gives any remaining count time to be
  // written.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(client_->Get("/ready")->status, 503);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The loop makes 40 failed readiness checks and 40 failed writes, and the check between the
  // pauses makes 81. It is a lower bound, so further errors noticed by the service do no harm.
  EXPECT_GE(Metrics(*client_)["ropewick_store_errors_total"], 81);

  // 81 failed readiness checks and 40 failed writes: a few lines for each
  // kind of fault (the first reply of the database differs from the next
  // ones), the rest counted.
  const std::vector<std::string> errors = service_->ErrorLines();
  EXPECT_LE(errors.size(), 15u) << service_->Log();
  // At least one line has to say how many errors were held back, or the limit would hide them from
  // the operator.
  bool counted = false;
  for (const std::string& e : errors)
    counted = counted || e.find("more like it") != std::string::npos;
  EXPECT_TRUE(counted) << service_->Log();
  // The whole log is checked here, not just the error lines, so each line must carry the time and
  // level even while the store is down.
  std::istringstream in(service_->Log());
  for (std::string line; std::getline(in, line);)
    EXPECT_TRUE(std::regex_match(line, kStamped)) << line;
  // The fixture is told of these lines because, unlike in the other tests, errors in the log are
  // the expected result here.
  expected_errors_ = errors;
}

INSTANTIATE_TEST_SUITE_P(Service, Operations,
                         testing::Values(StoreKind::kSqlite, StoreKind::kPostgres), Name);

}  // namespace
}  // namespace svc::test
