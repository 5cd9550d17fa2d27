// Install credentials against the real service on both stores: a new
// install gets a secret, its signed requests are served, and its unsigned,
// forged and replayed ones are refused with nothing stored and nothing of
// it handed out; installs without a credential are served as before.

#include <openssl/hmac.h>

#include <map>

#include "support/service_test.h"

namespace svc::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes every byte but ASCII letters, digits, '-', '_' and '.'. The byte must be
// unsigned: a negative char is not valid for isalnum and would give a wrong index into hex. 0xC3
// splits into 12 and 3 and becomes "%C3"; a space becomes "%20".
std::string Encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Only the values are encoded, and the given order is kept. Sign works on the plain values, so the
// encoding plays no part in the signature.
std::string Body(const Fields& fields) {
  std::string body;
  for (const auto& [n, v] : fields) body += (body.empty() ? "" : "&") + n + "=" + Encode(v);
  return body;
}

// The signature as the game makes it: HMAC-SHA-256 under the secret of the
// path and the fields but "sig" in name order, each length-prefixed.
std::string Sign(const std::string& secret, const std::string& path, const Fields& fields) {
  // The map puts the fields in name order whatever order they are posted in. If a name came twice,
  // only its first value would be signed.
  std::map<std::string, std::string> sorted(fields.begin(), fields.end());
  // The field gems with value 3 adds the line "4:gems1:3". The lengths fix where a name and its
  // value end, so two different sets of fields cannot run together into the same text.
  std::string text = "ropewick-sig-1\n" + path + "\n";
  for (const auto& [n, v] : sorted)
    text += std::to_string(n.size()) + ":" + n + std::to_string(v.size()) + ":" + v + "\n";
  unsigned char mac[32];
  unsigned int len = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &len);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Each byte gives two digits, so the 32 bytes of the MAC become 64 characters; 0x0F is written
  // "0f".
  for (unsigned int i = 0; i < len; ++i) out += {hex[mac[i] >> 4], hex[mac[i] & 15]};
  return out;
}

// The order matters to the forged case below, which changes the score by its index, 5.
Fields Score(const std::string& id, int score) {
  return {{"synctype", "updatedata"},
          {"appId", "25"},
          {"phoneType", "android"},
          {"phoneId", id},
          {"gems", "3"},
          {"score", std::to_string(score)},
          {"lStarString", "1"},
          {"lScoreString", "1"},
          {"Ratio", "800x480"},
          {"PName", ""},
          {"Emails", ""}};
}

// The signature is added last, since it must cover sigVer and sigCount but not itself. The path is
// the one signed for, which need not be the one posted to; the refusal cases use that. The fields
// come by value, so the caller's copy stays unsigned.
Fields Signed(Fields f, const std::string& secret, long long count, const std::string& path = "/") {
  f.push_back({"sigVer", "1"});
  f.push_back({"sigCount", std::to_string(count)});
  f.push_back({"sig", Sign(secret, path, f)});
  return f;
}

using Credentials = ServiceTest;

// The counters run through the whole test: dev1 has 1 accepted, then 5, then 6, and 7 after the
// restart. A request added in between must fit into that order.
TEST_P(Credentials, ASignedInstallIsServedAndItsUnsignedForgedOrReplayedRequestsAreRefused) {
  Start("welcome_gems = 5\n");
  // Asked for: a secret. Not asked for (an older game): none, served as before.
  const Json first = Ok(Post(FirstContactPost("dev1") + "&sigVer=1"));
  const std::string secret = first.value("secret", "");
  ASSERT_EQ(secret.size(), 64u) << first;
  EXPECT_FALSE(Ok(Post(FirstContactPost("old1"))).contains("secret"));
  EXPECT_FALSE(Ok(Post(FirstContactPost("dev2") + "&sigVer=1"))["secret"] == secret);
  // A known install never gets one, asked or not: its secret stays its own.
  EXPECT_FALSE(Ok(Post(FirstContactPost("old1") + "&sigVer=1")).contains("secret"));

  ASSERT_EQ(Ok(Post(Body(Signed(Score("dev1", 700), secret, 1))))["state"], "success");
  Ok(Post(ScorePost("old1", 400)));

  // Signed here but sent only after the refusals, to show that they left counter 5 unused.
  const Fields good = Signed(Score("dev1", 9000), secret, 5);
  Fields forged = good;
  forged[5].second = "99999";  // the score, signature unchanged
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    std::string reason;
  };
  // Each reason is a fragment sought in the reply, so a case shows which check refused it and not
  // merely that one did. The replayed post repeats counter 1, accepted above. Most scores are
  // 9000, well above the stored 700, so that one stored by mistake would show at the top of the
  // board.
  const std::vector<Case> refused = {
      {"unsigned score post", "/", ScorePost("dev1", 9000), "unsigned"},
      {"unsigned first contact (its gems and best)", "/", FirstContactPost("dev1"), "unsigned"},
      {"forged field", "/", Body(forged), "does not match"},
      {"another secret", "/", Body(Signed(Score("dev1", 9000), std::string(64, 'a'), 5)),
       "does not match"},
      {"signed for another path", "/", Body(Signed(Score("dev1", 9000), secret, 5, "/leaderboard")),
       "does not match"},
      {"replayed", "/", Body(Signed(Score("dev1", 700), secret, 1)), "replayed"},
      {"counter 0", "/", Body(Signed(Score("dev1", 9000), secret, 0)), "sigCount"},
      {"no counter", "/", ScorePost("dev1", 9000) + "&sig=" + std::string(64, '0'), "sigCount"},
      {"signed, install without a credential", "/", Body(Signed(Score("old1", 9000), secret, 9)),
       "no credential"},
      {"its place, unsigned", "/leaderboard", "phoneId=dev1", "unsigned"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    auto r = client_->Post(c.path, c.body, kForm);
    // The reply is dereferenced next, so without one the test has to stop here.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403) << r->body;
    const Json j = Json::parse(r->body, nullptr, false);
    EXPECT_EQ(j["state"], "error");
    EXPECT_NE(j.value("reason", "").find(c.reason), std::string::npos) << r->body;
    EXPECT_FALSE(j.contains("Gems") || j.contains("score") || j.contains("top")) << r->body;
  }
  // The same question as the last case, asked by GET with the id in the query.
  auto query = client_->Get("/leaderboard?phoneId=dev1");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->status, 403);

  // Nothing of it was stored; the next counter still works.
  Json board = Board();
  EXPECT_EQ(board["top"][0]["score"], 700);
  EXPECT_EQ(board["top"][0]["verified"], true);
  EXPECT_EQ(board["top"][1]["verified"], false);  // the older game's score
  // Forged posts have already named counter 5. That it is still accepted shows that a request with
  // a wrong signature does not use its counter up.
  ASSERT_EQ(Ok(Post(Body(good)))["state"], "success");

  // The install's place: by a signed post, the id in no URL.
  const Json mine = Ok(client_->Post(
      "/leaderboard", Body(Signed({{"phoneId", "dev1"}, {"top", "5"}}, secret, 6, "/leaderboard")),
      kForm));
  // The 9000 just accepted puts dev1 ahead of the 400 of old1.
  EXPECT_EQ(mine["player"], Json::parse(R"({"rank":1,"score":9000})"));
  EXPECT_EQ(mine["top"][0]["you"], true);
  // An older game still sees its own place.
  EXPECT_EQ(Board("?phoneId=old1")["player"]["rank"], 2);

  // After a restart the credential and its counter hold.
  Start("welcome_gems = 5\n");
  // Counter 6 went to the signed /leaderboard post. Its refusal here shows that the counter
  // outlasts the process and that both paths share it.
  auto again = Post(Body(Signed(Score("dev1", 9500), secret, 6)));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 403);
  EXPECT_EQ(Ok(Post(Body(Signed(Score("dev1", 9500), secret, 7))))["state"], "success");
  // Whoever holds the secret can sign for the install, so it must not appear in the log.
  EXPECT_EQ(service_->Log().find(secret), std::string::npos);
}

TEST_P(Credentials, DisplayNamesAreKeptWithinTheirLimitsAndShownOnTheBoard) {
  // The cases below match "RUDE" against rude and "nastyone" against Nasty: the case of letters is
  // ignored, and a blocked word counts inside a longer one.
  Start("name_block = rude, Nasty\n");
  const struct {
    std::string name;
    const char* reason;
  } refused[] = {
      {"ab", "3 to 18"},
      {std::string(19, 'n'), "3 to 18"},
      {"Bad<b>Name", "only letters"},
      {"Caf\xc3\xa9 Star", "only letters"},
      {" Lead Space", "start with"},
      {"Two  Spaces", "two in a row"},
      {"Very RUDE Fox", "not allowed"},
      {"nastyone", "not allowed"},
  };
  // Each name breaks one rule and travels with a score of 300, so the empty board afterwards shows
  // that the score was refused along with the name.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto r = Post(ScorePost("n1", 300) + "&name=" + Encode(c.name));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_NE(r->body.find(c.reason), std::string::npos) << r->body;
  }
  EXPECT_TRUE(Board()["top"].empty());  // nothing stored
  // The name is given at first contact only; the score post after it carries none, and the board
  // must still show it.
  Ok(Post(FirstContactPost("n1") + "&name=Swift+Otter+42"));
  Ok(Post(ScorePost("n1", 300)));
  Ok(Post(ScorePost("n2", 200) + "&name=Calm.Wren_7"));
  Json board = Board();
  EXPECT_EQ(board["top"][0]["name"], "Swift Otter 42");
  EXPECT_EQ(board["top"][1]["name"], "Calm.Wren_7");
  // 100 is below the best of 300, so this post may change the name but not the score.
  Ok(Post(ScorePost("n1", 100) + "&name=Bold+Heron+10"));  // renamed, best kept
  board = Board();
  EXPECT_EQ(board["top"][0]["name"], "Bold Heron 10");
  EXPECT_EQ(board["top"][0]["score"], 300);
  EXPECT_FALSE(Board("?top=5")["top"][0].contains("secret"));
}

// Holds no signature; callers wrap it in Signed unless the lack of one is what they test.
Fields SetName(const std::string& id, const std::string& name) {
  return {{"synctype", "setname"},
          {"appId", "25"},
          {"phoneType", "android"},
          {"phoneId", id},
          {"name", name}};
}

TEST_P(Credentials, ANameChangeIsTakenOnlySignedAndWithinTheLimitsAndShowsAtOnce) {
  Start("name_block = rude\n");
  const std::string secret =
      Ok(Post(FirstContactPost("s1") + "&sigVer=1&name=Swift+Otter+42")).value("secret", "");
  ASSERT_EQ(secret.size(), 64u);
  Ok(Post(Body(Signed(Score("s1", 800), secret, 1))));
  Ok(Post(ScorePost("old1", 400) + "&name=Old+Timer+1"));
  struct Case {
    const char* what;
    std::string body;
    int status;
    const char* reason;
  };
  // A bad name gets 400 and a bad credential 403. The first three are correctly signed with
  // counters 2 to 4 and fail on the name alone. The replayed case then sends counter 3 with a good
  // name and is still refused, so a correctly signed request uses its counter up even when its
  // content is turned down.
  const std::vector<Case> refused = {
      {"too short", Body(Signed(SetName("s1", "ab"), secret, 2)), 400, "3 to 18"},
      {"a blocked word", Body(Signed(SetName("s1", "So Rude 3"), secret, 3)), 400, "not allowed"},
      {"no name",
       Body(Signed(
           {{"synctype", "setname"}, {"appId", "25"}, {"phoneType", "android"}, {"phoneId", "s1"}},
           secret, 4)),
       400, "missing field name"},
      {"unsigned", Body(SetName("s1", "Bold Heron 10")), 403, "unsigned"},
      {"forged", Body(Signed(SetName("s1", "Bold Heron 10"), std::string(64, 'a'), 5)), 403,
       "does not match"},
      {"replayed", Body(Signed(SetName("s1", "Bold Heron 10"), secret, 3)), 403, "replayed"},
      {"an install without a credential", Body(SetName("old1", "Bold Heron 10")), 403,
       "must be signed"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    auto r = Post(c.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
    EXPECT_NE(r->body.find(c.reason), std::string::npos) << r->body;
  }
  Json board = Board();
  EXPECT_EQ(board["top"][0]["name"], "Swift Otter 42");  // nothing stored
  EXPECT_EQ(board["top"][1]["name"], "Old Timer 1");
  // Counter 6 is above all those tried so far, so nothing but the name is left to judge.
  const Json taken = Ok(Post(Body(Signed(SetName("s1", "Bold Heron 10"), secret, 6))));
  EXPECT_EQ(taken["name"], "Bold Heron 10");
  board = Board();
  EXPECT_EQ(board["top"][0]["name"], "Bold Heron 10");
  // The score from before the change stays with the install.
  EXPECT_EQ(board["top"][0]["score"], 800);
}

// Runs each test once on each store, with Name supplying the suffix; the PostgreSQL runs are
// skipped where no server can start.
INSTANTIATE_TEST_SUITE_P(Service, Credentials,
                         testing::Values(StoreKind::kSqlite, StoreKind::kPostgres), Name);

}  // namespace
}  // namespace svc::test
