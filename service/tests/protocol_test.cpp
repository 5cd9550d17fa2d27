// The game's three posts and the leaderboard against the real service, on
// SQLite and on PostgreSQL.

#include "support/service_test.h"

namespace svc::test {
namespace {

constexpr const char* kGame =
    "app_id = 25\n"
    "update_version = 4\n"
    "config_version = 3\n"
    "update_interval = 2\n"
    "rate_app_id = com.example.ropewick\n"
    "show_buttons = 1\n"
    "recommend_rate = 3\n"
    "recommend_app_id = com.example.other\n"
    "recommend_icon = other_icon\n"
    "banner_app_id = com.example.banner\n"
    "banner_icon = banner_icon\n"
    "ad_show = 1\n"
    "ad_unit = unit-7\n"
    "welcome_gems = 5\n";

using Protocol = ServiceTest;

TEST_P(Protocol, FirstContactRegistersOnceAndRestoresWhatTheServiceHolds) {
  Start(kGame);
  // A new install: welcome gems, nothing to restore.
  Json first = Ok(Post(FirstContactPost("a1b2c3")));
  EXPECT_EQ(first["state"], "success");
  EXPECT_EQ(first["type"], 1);
  EXPECT_EQ(first["Gems"], 5);
  EXPECT_EQ(first["iosid"], "com.example.ropewick");
  // The game reads these three as strings on every successful reply.
  EXPECT_EQ(first["score"], "0");
  EXPECT_EQ(first["LevelScoreString"], "");
  EXPECT_EQ(first["LevelStarString"], "");

  EXPECT_EQ(Ok(Post(ScorePost("a1b2c3", 150, 7)))["state"], "success");
  EXPECT_EQ(Ok(Post(ScorePost("a1b2c3", 120, 9)))["state"], "success");  // not a best

  // The same device again (a reinstall): its best and its last gems come back.
  Start(kGame);
  Json again = Ok(Post(FirstContactPost("a1b2c3")));
  EXPECT_EQ(again["type"], 2);
  EXPECT_EQ(again["score"], "150");
  EXPECT_EQ(again["Gems"], 9);
  // Another device is new.
  EXPECT_EQ(Ok(Post(FirstContactPost("ffee01")))["Gems"], 5);

  // Only hashes of the device id are kept, and nothing of the name or e-mail.
  if (GetParam() == StoreKind::kSqlite) {
    client_.reset();
    service_.reset();
    std::string bytes = ReadFile(dir_.path + "/service.sqlite");
    bytes += ReadFile(dir_.path + "/service.sqlite-wal");
    for (const char* raw : {"a1b2c3", "ffee01", "Pixel", "player@example.org"})
      EXPECT_EQ(bytes.find(raw), std::string::npos) << raw;
  }
}

TEST_P(Protocol, ConfigurationComesFromTheFileAndFollowsItsChanges) {
  Start(kGame);
  Json full = Ok(Post(ConfigurationPost(0)));
  const Json expected = Json::parse(R"({"state":"success","type":1,"CongfigVersion":3,
      "iosid":"com.example.ropewick","updateVer":4,"Submit_Cha":2,"InAdShow":1,"TuiRate":3,
      "TuiIcon":"other_icon","TuiAppId":"com.example.other","IAd_Show":1,"IAd_Unit":"unit-7",
      "FlowTuiIcon":"banner_icon","FlowTuiAppleId":"com.example.banner"})");
  EXPECT_EQ(full, expected);
  // An install that has update 4 already gets only the version.
  EXPECT_EQ(Ok(Post(ConfigurationPost(4))),
            Json::parse(R"({"state":"success","type":2,"CongfigVersion":3})"));

  // The operator edits the file: the service sees the change by itself
  // (no signal, no restart).
  std::string edited = kGame;
  edited.replace(edited.find("update_version = 4"), 18, "update_version = 5");
  edited.replace(edited.find("banner_icon = banner_icon"), 25, "banner_icon = winter");
  dir_.Write("service.conf", "rate_limit = 0\n" + edited);
  Json changed;
  for (int i = 0; i < 300; ++i) {
    changed = Ok(Post(ConfigurationPost(4)));
    if (changed["type"] == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(changed["updateVer"], 5);
  EXPECT_EQ(changed["FlowTuiIcon"], "winter");

  // A broken edit (announced with SIGHUP) is refused with an error line;
  // the running settings stay.
  dir_.Write("service.conf", "rate_limit = 0\n" + edited + "banner_icon = ../../etc\n");
  service_->Signal(SIGHUP);
  for (int i = 0; i < 300 && service_->ErrorLines().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(service_->ErrorLines().size(), 1u) << service_->Log();
  EXPECT_NE(service_->ErrorLines()[0].find("line 16"), std::string::npos);
  expected_errors_ = service_->ErrorLines();
  EXPECT_EQ(Ok(Post(ConfigurationPost(0)))["FlowTuiIcon"], "winter");
}

TEST_P(Protocol, LeaderboardRanksBestScoresAndKeepsThemAcrossRestarts) {
  Start();
  const std::vector<std::pair<std::string, int>> posts = {
      {"p500", 500}, {"p300a", 300}, {"p300b", 300}, {"p100", 50}, {"p100", 100}, {"p0", 0}};
  for (const auto& [id, score] : posts) Ok(Post(ScorePost(id, score)));
  Ok(Post(FirstContactPost("never")));  // registered, no score

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "running" : "after a restart");
    const Json top3 = Board("?top=3&phoneId=p300b");
    EXPECT_EQ(top3["total"], 4);  // installs without a score are not on the board
    ASSERT_EQ(top3["top"].size(), 3u);
    EXPECT_EQ(top3["top"][0],
              Json::parse(R"({"rank":1,"score":500,"you":false,"verified":false})"));
    // Equal scores share a rank; the one that got there first is listed first.
    EXPECT_EQ(top3["top"][1],
              Json::parse(R"({"rank":2,"score":300,"you":false,"verified":false})"));
    EXPECT_EQ(top3["top"][2], Json::parse(R"({"rank":2,"score":300,"you":true,"verified":false})"));
    EXPECT_EQ(top3["player"], Json::parse(R"({"rank":2,"score":300})"));

    EXPECT_EQ(Board("?phoneId=p100")["player"], Json::parse(R"({"rank":4,"score":100})"));
    EXPECT_EQ(Board("?phoneId=p100")["top"].size(), 4u);  // ten asked, four there
    EXPECT_TRUE(Board("?phoneId=never")["player"].is_null());
    EXPECT_TRUE(Board("?phoneId=unknown")["player"].is_null());
    EXPECT_TRUE(Board()["player"].is_null());
    Start();
  }
  // A new best moves the board at once.
  Ok(Post(ScorePost("p100", 900)));
  EXPECT_EQ(Board("?top=1&phoneId=p100")["top"][0],
            Json::parse(R"({"rank":1,"score":900,"you":true,"verified":false})"));
}

INSTANTIATE_TEST_SUITE_P(Service, Protocol,
                         testing::Values(StoreKind::kSqlite, StoreKind::kPostgres), Name);

// Refused requests: a 4xx with the reason, and nothing stored.
TEST(ServiceRequests, BadRequestsAreRefusedWithTheirReasonAndStoreNothing) {
  TempDir dir;
  ServiceProcess service(dir.path, {"--database", "sqlite:" + dir.path + "/s.sqlite"});
  ASSERT_TRUE(service.listening()) << service.Log();
  auto c = service.Client();
  const std::string ok_first = FirstContactPost("abc");
  struct Case {
    std::string body;
    int status;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"", 400, "missing field synctype"},
      {"synctype=branddata&appId=25&phoneType=android", 400, "missing field ver"},
      {"synctype=branddata&appId=26&phoneType=android&ver=0", 400, "unknown appId 26"},
      {"synctype=branddata&appId=x&phoneType=android&ver=0", 400, "appId must be"},
      {"synctype=branddata&appId=25&phoneType=windows&ver=0", 400, "phoneType"},
      {"synctype=branddata&appId=25&phoneType=android&ver=-1", 400, "ver must be"},
      {"synctype=other&appId=25&phoneType=android", 400, "unknown synctype"},
      {"synctype=updatedata&appId=25&phoneType=android&Ratio=1x1", 400, "missing field phoneId"},
      {ScorePost("ab", 10).replace(ScorePost("ab", 10).find("phoneId=ab"), 10, "phoneId=a%2Fb"),
       400, "phoneId must be"},
      {ScorePost(std::string(129, 'a'), 10), 400, "phoneId must be"},
      {ScorePost("ab", -5), 400, "score must be"},
      {ScorePost("ab", 10).replace(ScorePost("ab", 10).find("score=10"), 8, "score=1e3"), 400,
       "score must be"},
      {ScorePost("ab", 10).replace(ScorePost("ab", 10).find("score=10"), 8, "score=99999999999"),
       400, "score must be"},
      {ScorePost("ab", 10, 3).replace(ScorePost("ab", 10, 3).find("gems=3"), 6, "gems="), 400,
       "gems must be"},
      {ScorePost("ab", 10).replace(ScorePost("ab", 10).find("Ratio=800x480"), 13, "Ratio=big"), 400,
       "Ratio must be"},
      {ScorePost("ab", 10) + "&PName=" + std::string(300, 'n'), 400, "given twice"},
      {ScorePost("ab", 10).replace(ScorePost("ab", 10).find("PName=Pixel+7"), 13,
                                   "PName=" + std::string(300, 'n')),
       400, "PName is longer"},
      {ok_first + "&score=%zz", 400, "bad %-escape"},
      {ok_first + "&broken", 400, "field without '='"},
      {std::string(9000, 'a'), 413, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.body.substr(0, 120));
    auto r = c->Post("/", k.body, kForm);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status);
    if (!k.reason.empty()) {
      const Json j = Json::parse(r->body, nullptr, false);
      EXPECT_EQ(j["state"], "error");
      EXPECT_NE(j["reason"].get<std::string>().find(k.reason), std::string::npos) << r->body;
    }
  }
  // Not a form post, another path, another method.
  EXPECT_EQ(c->Post("/", ScorePost("ab", 10), "application/json")->status, 415);
  EXPECT_EQ(c->Post("/scores", ScorePost("ab", 10), kForm)->status, 404);
  EXPECT_EQ(c->Get("/")->status, 404);
  for (const char* q : {"?top=0", "?top=101", "?top=ten", "?phoneId=a%20b", "?phoneId="}) {
    SCOPED_TRACE(q);
    auto r = c->Get(std::string("/leaderboard") + q);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
  }
  // None of it reached the store.
  const Json board = Ok(c->Get("/leaderboard"));
  EXPECT_EQ(board["total"], 0);
  EXPECT_TRUE(board["top"].empty());
  EXPECT_EQ(service.ErrorLines(), std::vector<std::string>()) << service.Log();
}

}  // namespace
}  // namespace svc::test
