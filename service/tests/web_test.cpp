// What the service does for browsers and the web: CORS, the app icons,
// per-address rate limits and TLS.

#include <cstdlib>

#include "support/service_test.h"

namespace svc::test {
namespace {

// Sends each origin with a post, a board request and a request for an icon, and compares only the
// header, so the rule has to hold whatever status each reply has.
TEST(ServiceWeb, CorsAllowsOnlyTheConfiguredOrigins) {
  TempDir dir;
  const std::string conf =
      dir.Write("s.conf", "cors_origin = https://games.example, http://127.0.0.1:8080\n");
  // The relative database name lands in the temporary folder, which is both the child's working
  // folder and the place of its configuration.
  ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  auto c = service.Client();
  struct Case {
    std::string origin;
    std::string allowed;  // "" = no header
  };
  for (const Case& k : std::vector<Case>{{"https://games.example", "https://games.example"},
                                         {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                                         {"https://evil.example", ""},
                                         {"", ""}}) {
    SCOPED_TRACE(k.origin);
    httplib::Headers h;
    // An empty origin sends no Origin header at all, as a client that is not a browser would.
    if (!k.origin.empty()) h.emplace("Origin", k.origin);
    for (const auto& r : {c->Post("/", h, ConfigurationPost(0), kForm), c->Get("/leaderboard", h),
                          c->Get("/images/icon/none.png", h)}) {
      ASSERT_TRUE(r);
      // A missing header reads as an empty string, so one comparison covers both the allowed and
      // the refused origins.
      EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), k.allowed);
    }
  }
  // A preflight (the game's own posts need none, other clients may send one).
  httplib::Headers pre{{"Origin", "https://games.example"},
                       {"Access-Control-Request-Method", "POST"}};
  auto r = c->Options("/", pre);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 204);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "https://games.example");
  EXPECT_NE(r->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

TEST(ServiceWeb, IconsComeFromTheIconFolderOnly) {
  TempDir dir;
  // The length is given because the bytes include zeros: a plain C string would end after the
  // first eight.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR-our-own-bytes", 29);
  dir.Write("icons/banner_1.png", png);
  // Lies one level above the icon folder, exactly where the two dot-dot paths below would lead if
  // they were followed.
  dir.Write("secret.png", "not an icon");
  const std::string conf = dir.Write("s.conf", "icons = icons\n");
  ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  auto c = service.Client();
  auto r = c->Get("/images/icon/banner_1.png");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, png);
  EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
  for (const char* path :
       {"/images/icon/missing.png", "/images/icon/..%2Fsecret.png", "/images/icon/../secret.png",
        "/images/icon/banner_1.jpg", "/images/icon/.png", "/secret.png"}) {
    SCOPED_TRACE(path);
    auto miss = c->Get(path);
    ASSERT_TRUE(miss);
    EXPECT_EQ(miss->status, 404);
  }
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

// Twelve quick requests meet a burst of three at one a second. A slow run may earn a few more, so
// the count of accepted ones has only a lower bound; the sum shows that no third status turns up.
TEST(ServiceWeb, AnAddressOverItsRateIsToldToWait) {
  TempDir dir;
  const std::string conf = dir.Write("s.conf", "rate_limit = 1\nrate_burst = 3\n");
  ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  auto c = service.Client();
  int ok = 0, refused = 0;
  for (int i = 0; i < 12; ++i) {
    auto r = c->Get("/leaderboard");
    ASSERT_TRUE(r);
    if (r->status == 200) ++ok;
    if (r->status == 429) {
      ++refused;
      EXPECT_EQ(r->get_header_value("Retry-After"), "1");
    }
  }
  EXPECT_GE(ok, 3);  // the burst
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 12);
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

TEST(ServiceWeb, ServesHttpsWithTheGivenCertificate) {
  TempDir dir;
  const std::string make =
      "cd " + dir.path +
      " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout key.pem -out cert.pem"
      " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0)
    GTEST_SKIP() << "the openssl command cannot make a certificate";
  const std::string conf = dir.Write("s.conf", "tls_cert = cert.pem\ntls_key = key.pem\n");
  ServiceProcess service(dir.path, {"--config", conf, "--database", "sqlite:s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  EXPECT_NE(service.Out().find("https://127.0.0.1:"), std::string::npos);

  httplib::SSLClient tls("127.0.0.1", service.port());
  // The certificate is self-signed, so it serves as its own authority and verification can stay
  // on.
  tls.set_ca_cert_path((dir.path + "/cert.pem").c_str());
  tls.enable_server_certificate_verification(true);
  EXPECT_EQ(Ok(tls.Post("/", ConfigurationPost(0), kForm))["state"], "success");
  // Plain HTTP gets no answer.
  auto plain = service.Client();
  // An empty result means that no HTTP reply came; an error status would be a result and fail this
  // check.
  EXPECT_FALSE(plain->Post("/", ConfigurationPost(0), kForm));
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();

  // A certificate that cannot be read stops the start with a reason.
  dir.Write("bad.conf", "tls_cert = missing.pem\ntls_key = key.pem\n");
  // RunToEnd adds no port, so port 0 is given here to stay clear of the service still running. It
  // returns only when the child exits, so the start has to fail for the test to go on.
  const Finished f = RunToEnd(dir.path, {"--config", dir.path + "/bad.conf", "--port", "0"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_NE(f.err.find("TLS certificate"), std::string::npos) << f.err;
}

}  // namespace
}  // namespace svc::test
