// The desktop and browser host acting on the game's commands: addresses
// opened from the settings, the leaderboard fetched from a real server on
// 127.0.0.1 and handed to the game's windows, shares, toasts and the
// network state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/desktop_host.h"
#include "platform/desktop/http_curl.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/services.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

namespace rw::test {
namespace {

// Keeps what the host asked the machine to do.
class FakeActions : public HostActions {
 public:
  // The outcome Share will report is fixed here, so a test chooses whether the host sees a copy, a
  // share sheet or a failure.
  explicit FakeActions(Shared share_result = Shared::kCopied) : share_result_(share_result) {}
  bool OpenUrl(const std::string& url) override {
    // Reporting success for whatever arrives leaves the filtering to the host: an address in this
    // list got past the host's own checks.
    opened->push_back(url);
    return true;
  }
  Shared Share(const std::string& text) override {
    shared->push_back(text);
    return share_result_;
  }
  bool CanVibrate() const override { return true; }
  void Vibrate(int milliseconds) override { vibrated->push_back(milliseconds); }
  // The records are held by shared pointers because the fake itself is moved into the host. The
  // fixture copies the pointers first and can still read them afterwards.
  std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<std::string>> shared = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<int>> vibrated = std::make_shared<std::vector<int>>();

 private:
  Shared share_result_;
};

// Stands in for the game's host windows and the bridge object.
class Windows : public Behaviour {
 public:
  // Each message is kept in order of arrival, so a test can check both what was sent and how
  // often.
  Windows() {
    OnMessage("ShowLeaderBoard", [this](const Value& v) { boards.push_back(v.AsTable()); });
    OnMessage("ShowToast", [this](const Value& v) { toasts.push_back(v.AsString()); });
    OnMessage("ShowDialog", [this](const Value& v) { dialogs.push_back(v.AsString()); });
  }
  std::vector<TableRef> boards;
  std::vector<std::string> toasts, dialogs;
};
class Bridge : public Behaviour {
 public:
  Bridge() {
    // Answers are appended rather than replaced, so one string shows their order and number: "010"
    // means three answers.
    OnMessage("CallBackNetState", [this](const Value& v) { net += v.AsString(); });
  }
  std::string net;
};

// Ties a host to recording receivers: a test calls onEvent, runs frames so that queued messages
// are delivered, then reads the windows, the bridge or the fake's records. No host exists until
// Make is called.
class DesktopHostTest : public EngineTest {
 protected:
  DesktopHostTest() {
    // The receivers sit on objects created under the target names the host addresses; under other
    // names its messages would not reach them.
    windows = engine.CreateObject(kHostWindowsTarget)->AddBehaviour<Windows>();
    bridge = engine.CreateObject(kHostCallbackTarget)->AddBehaviour<Bridge>();
    // The client is registered twice, as the HTTP service and as a frame service of the engine.
    // The destructor has to undo both.
    GetServices().http = &http;
    engine.AddFrameService(&http);
  }
  // The engine was given plain pointers to host and http, and these members are destroyed before
  // the base fixture. Both are therefore unregistered here, while they still exist.
  ~DesktopHostTest() override {
    if (host) engine.RemoveFrameService(host.get());
    engine.RemoveFrameService(&http);
    GetServices().http = nullptr;
    http.Shutdown(0);
  }
  // Replaces the current host, so a reference returned by an earlier call is no longer valid. The
  // opened, shared and vibrated records are switched to the new fake's empty ones, while windows
  // and bridge keep what they have received.
  DesktopHost& Make(HostConfig config, HostActions::Shared share = HostActions::Shared::kCopied) {
    // The old host must leave the engine before the assignment to host below destroys it, or the
    // engine would keep a dangling pointer.
    if (host) engine.RemoveFrameService(host.get());
    auto fake = std::make_unique<FakeActions>(share);
    // These copies have to be taken before std::move(fake) empties the pointer.
    opened = fake->opened;
    shared = fake->shared;
    vibrated = fake->vibrated;
    host = std::make_unique<DesktopHost>(std::move(config), std::move(fake));
    engine.AddFrameService(host.get());
    return *host;
  }
  // Waits until at least n boards have arrived in total, and returns false if the limit is reached
  // first. The "loading" board counts too, so one request with its answer needs n = 2.
  bool WaitForBoards(std::size_t n) {
    return RunFramesUntil(
        engine, [&] { return windows->boards.size() >= n; }, 20);
  }

  // Members are destroyed in reverse order of declaration, so host goes before the server and the
  // client declared above it.
  CurlHttpClient http;
  TestHttpServer server;
  std::shared_ptr<std::vector<int>> vibrated;
  std::unique_ptr<DesktopHost> host;
  Windows* windows = nullptr;
  Bridge* bridge = nullptr;
  std::shared_ptr<std::vector<std::string>> opened, shared;
};

TEST(WebAddressTest, OnlyHttpAndHttpsAddressesWithAHostAndNoSpacesAreOpened) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://games.example/ropewick", true},
      {"http://127.0.0.1:8080/a?b=c&d=e#f", true},
      {"HTTPS://games.example", false},  // the scheme as the settings write it, lower case
      {"https://", false},
      {"https:///path", false},
      {"ftp://games.example", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://games.example/a b", false},
      {"https://games.example/\n--flag", false},
      {"--help", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.ok) << c.url;
}

TEST_F(DesktopHostTest, EachPageCommandOpensItsSettingsAddressAndNothingWithoutOne) {
  HostConfig config;
  config.store_url = "https://store.example/app?id=";
  config.more_url = "https://store.example/dev?id=Maker";
  config.feedback_url = "https://maker.example/contact";
  config.facebook_url = "https://social.example/maker";
  config.twitter_url = "";  // not set
  DesktopHost& h = Make(config);
  // The id is percent-encoded before it is appended to store_url: in "a&b=/c d" the & becomes %26,
  // the = %3D, the / %2F and the space %20. An empty id opens nothing even though store_url is
  // set.
  const struct {
    const char* first;
    const char* second;
    const char* opened;  // "" = nothing
  } cases[] = {
      {"OpenGooglePlay", "com.maker.game", "https://store.example/app?id=com.maker.game"},
      // the id comes from the service: it cannot add parameters or paths
      {"OpenGooglePlay", "a&b=/c d", "https://store.example/app?id=a%26b%3D%2Fc%20d"},
      {"OpenGooglePlay", "", ""},
      {"MoreGame", "vell", "https://store.example/dev?id=Maker"},
      {"FeedBack", "vell", "https://maker.example/contact"},
      {"FaceBook", "vell", "https://social.example/maker"},
      {"Twitter", "vell", ""},
      {"ShowAds", "vell", ""},
      {"HideAds", "vell", ""},
      {"Interstitial", "vell", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    // One host and one record serve all the rows, so the previous row's address has to go before
    // the count of 1 means anything.
    opened->clear();
    h.onEvent(c.first, c.second);
    // Tests the first character: an empty expected text means that the command must open nothing.
    if (*c.opened) {
      ASSERT_EQ(opened->size(), 1u);
      EXPECT_EQ(opened->at(0), c.opened);
    } else {
      EXPECT_TRUE(opened->empty());
    }
  }
  EXPECT_TRUE(LogContains("\"Twitter\": no address set (setting twitter_url); nothing opened"));
  // Messages to the windows are delivered on a later frame, so frames must run before empty lists
  // prove that none was sent.
  RunFrames(2);
  EXPECT_TRUE(windows->boards.empty() && windows->toasts.empty() && windows->dialogs.empty());
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(DesktopHostTest, AnAddressThatIsNotAWebAddressIsNotOpened) {
  HostConfig config;
  // Configured addresses go through the same check as IsWebAddress: this one fails on its scheme,
  // the next on the space in its path.
  config.feedback_url = "file:///etc/passwd";
  config.facebook_url = "https://social.example/a page";
  DesktopHost& h = Make(config);
  h.onEvent("FeedBack", "vell");
  h.onEvent("FaceBook", "vell");
  EXPECT_TRUE(opened->empty());
  EXPECT_TRUE(LogContains("'file:///etc/passwd' is not an http or https address"));
}

TEST_F(DesktopHostTest, TheLeaderboardComesFromTheServiceForThisPlayer) {
  server.RouteText("/leaderboard",
                   R"({"state":"success","total":2,"top":[)"
                   R"({"rank":1,"name":"a\u0007very long name that goes on","score":900},)"
                   R"({"rank":2,"score":800,"you":true}],)"
                   R"("player":{"rank":2,"score":800}})",
                   "application/json");
  HostConfig config;
  config.online = true;
  config.leaderboard_url = server.url() + "/leaderboard";
  config.player_id = "id with space";
  DesktopHost& h = Make(config);
  h.onEvent("ShowLeaderBoard", "vell");
  // Two boards are expected for one command: "loading" first, then the service's answer.
  ASSERT_TRUE(WaitForBoards(2));
  EXPECT_EQ(windows->boards[0]->Get("state").AsString(), "loading");
  const TableRef board = windows->boards[1];
  EXPECT_EQ(board->Get("state").AsString(), "service");
  // Both boards carry the same request number, which ties the answer to the loading board it
  // replaces.
  EXPECT_EQ(board->Get("request").AsInt(), windows->boards[0]->Get("request").AsInt());
  EXPECT_EQ(board->Get("player_rank").AsInt(), 2);
  EXPECT_EQ(board->Get("player_score").AsInt(), 800);
  // Rows are a table keyed by position written as text, "0" for the first.
  const TableRef rows = board->Get("rows").AsTable();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  // The control character is dropped and the rest is cut, leaving 18 characters.
  EXPECT_EQ(rows->Get("0").AsTable()->Get("name").AsString(), "avery long name th");
  EXPECT_EQ(rows->Get("0").AsTable()->Get("you").AsInt(), 0);
  EXPECT_EQ(rows->Get("1").AsTable()->Get("name").AsString(), "");  // the service names nobody
  EXPECT_EQ(rows->Get("1").AsTable()->Get("you").AsInt(), 1);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The device id goes in the body, in no URL.
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/leaderboard");
  EXPECT_NE(requests[0].body.find("phoneId=id%20with%20space"), std::string::npos);
  EXPECT_EQ(h.LeaderboardRequestUrl(), config.leaderboard_url);
}

TEST_F(DesktopHostTest, WithoutTheServiceThePlayersOwnScoresAreShownAndSaysWhy) {
  // Valid JSON, but "top" is a text instead of a list, so the reply arrives and still cannot be
  // used.
  server.RouteText("/bad", "{\"top\":\"nothing\"}", "application/json");
  server.Route("/down", [](const RecordedRequest&) { return TestReply{503, "busy"}; });
  const struct {
    std::string url;
    bool network;
    const char* reason;
  } cases[] = {
      {"", true, "no_address"},
      {server.url() + "/leaderboard", false, "offline"},
      {server.url() + "/down", true, "unreachable"},
      {RefusingUrl() + "/leaderboard", true, "unreachable"},
      {server.url() + "/bad", true, "bad_answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The windows outlive each host. Without this, the previous row's finished board would satisfy
    // the wait below at once.
    windows->boards.clear();
    HostConfig config;
    config.online = true;
    config.leaderboard_url = c.url;
    DesktopHost& h = Make(config);
    // Only the "offline" row takes the network down. Its address has no route on this server, so
    // the reason has to come from the network state.
    if (!c.network) h.SetNetworkUp(false);
    h.onEvent("ShowLeaderBoard", "vell");
    // Waits for a state rather than a number of boards, so it does not matter whether a "loading"
    // board came first.
    ASSERT_TRUE(RunFramesUntil(
        engine,
        [&] {
          return !windows->boards.empty() &&
                 windows->boards.back()->Get("state").AsString() != "loading";
        },
        20));
    EXPECT_EQ(windows->boards.back()->Get("state").AsString(), "own");
    EXPECT_EQ(windows->boards.back()->Get("reason").AsString(), c.reason);
  }
  EXPECT_TRUE(LogContains("the leaderboard is not readable"));
  // A leaderboard that cannot be fetched is an expected condition and must not be logged as an
  // error.
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(DesktopHostTest, ToastsDialogsAndSharesReachTheGamesWindows) {
  HostConfig config;
  config.share_url = "https://games.example/ropewick";
  DesktopHost& h = Make(config);
  h.onEvent("TostMessage", "Saved!");
  h.onEvent("ShowWindows", "A new version is out.");
  h.onEvent("Share", "vell");  // no best score known yet
  // The command's name ends in a NUL character. It is added to a std::string because a plain
  // literal would be cut at the NUL on conversion.
  h.onEvent(std::string("SubmitScoreAuto") + '\0', "1520");
  h.onEvent("Share", "vell");
  EXPECT_TRUE(windows->toasts.empty());  // delivered at the next frame, never inside onEvent
  RunFrames(1);
  ASSERT_EQ(shared->size(), 2u);
  // The first share came before the score was submitted, so its text must not contain 1520; the
  // second one must.
  EXPECT_EQ(shared->at(0).find("1520"), std::string::npos);
  EXPECT_NE(shared->at(1).find("1520"), std::string::npos);
  EXPECT_NE(shared->at(1).find(" https://games.example/ropewick"), std::string::npos);
  EXPECT_EQ(windows->dialogs, std::vector<std::string>{"A new version is out."});
  EXPECT_EQ(windows->toasts, (std::vector<std::string>{"Saved!", "Copied to the clipboard",
                                                       "Copied to the clipboard"}));

  // A share sheet or no way to share at all shows no toast.
  for (const auto result : {HostActions::Shared::kSheet, HostActions::Shared::kFailed}) {
    // The toasts of the earlier host are still in the list, since Make replaces the host but not
    // the windows.
    windows->toasts.clear();
    Make(config, result).onEvent("Share", "vell");
    RunFrames(1);
    EXPECT_TRUE(windows->toasts.empty());
  }
}

TEST_F(DesktopHostTest, AShareWithARunsScoreSharesThatScoreAndTheShareAddress) {
  HostConfig config;
  config.share_url = "https://games.example/ropewick";
  DesktopHost& h = Make(config);
  h.onEvent(std::string("SubmitScoreAuto") + '\0', "1520");
  struct Case {
    const char* argument;
    const char* score_in_text;
  } cases[] = {
      {"369", "369"},           // the game-over page's run
      {"vell", "1520"},         // no score with it: the best known
      {"36a9", "1520"},         // not a number: the best known
      {"12345678901", "1520"},  // longer than any score
  };
  // An argument that is a number of plausible length wins even when it is below the best score:
  // 369 is shared although 1520 is known. "36a9" is not read as 36; it falls back to 1520 like the
  // others.
  for (const Case& c : cases) {
    shared->clear();
    h.onEvent("Share", c.argument);
    RunFrames(1);
    ASSERT_EQ(shared->size(), 1u) << c.argument;
    EXPECT_NE(shared->at(0).find(c.score_in_text), std::string::npos) << shared->at(0);
    EXPECT_NE(shared->at(0).find(" https://games.example/ropewick"), std::string::npos);
  }
}

TEST_F(DesktopHostTest, VibrateAsksTheMachineForAShortVibrationOnly) {
  DesktopHost& h = Make(HostConfig{});
  EXPECT_TRUE(h.CanVibrate());
  // Three of the seven values get through: 30 and 200 unchanged, and 99999 cut down to 200. Zero,
  // negative, empty and non-numeric values are dropped without a call.
  for (const char* ms : {"30", "0", "", "-5", "x", "99999", "200"}) h.onEvent("Vibrate", ms);
  EXPECT_EQ(*vibrated, (std::vector<int>{30, 200, 200}));
  EXPECT_FALSE(DesktopHost(true).CanVibrate()) << "no machine to act on";
}

TEST_F(DesktopHostTest, TheNetworkStateFollowsTheMachineOnceTheGameHasAsked) {
  HostConfig config;
  config.online = true;
  DesktopHost& h = Make(config);
  h.SetNetworkUp(false);  // before the question: nobody to tell
  RunFrames(1);
  EXPECT_EQ(bridge->net, "");
  h.onEvent("GetNetWork", "vell");
  RunFrames(1);
  // The change made before the question was not announced but was remembered, so the first answer
  // is already "0".
  EXPECT_EQ(bridge->net, "0");
  h.SetNetworkUp(true);
  h.SetNetworkUp(true);  // no change, no answer
  RunFrames(1);
  h.SetNetworkUp(false);
  RunFrames(1);
  // One character per answer: 0 for the question, 1 for going up, 0 for going down. The repeated
  // SetNetworkUp(true) added nothing.
  EXPECT_EQ(bridge->net, "010");

  // Without a sync address the game stays offline whatever the machine says.
  bridge->net.clear();
  DesktopHost& offline = Make(HostConfig{});
  offline.onEvent("GetNetWork", "vell");
  offline.SetNetworkUp(false);
  offline.SetNetworkUp(true);
  RunFrames(1);
  // The question and both changes are each answered, but with 0 even when the machine reports that
  // its network is up.
  EXPECT_EQ(bridge->net, "000");
}

// Records the callbacks that reach the bridge's object.
class Receiver : public Behaviour {
 public:
  Receiver() {
    // The separator keeps answers apart, so "1;" proves that exactly one arrived.
    OnMessage("CallBackNetState", [this](const Value& v) { got += v.AsString() + ";"; });
  }
  std::string got;
};

class HostCommandsTest : public EngineTest {};

TEST_F(HostCommandsTest, DesktopHostLogsEachCommandOnOneReadableLineAndTheIdleOnesForDebugging) {
  DesktopHost host(false);
  const std::string first = std::string("SubmitScoreAuto") + '\0';
  host.onEvent(first, "150");
  ASSERT_EQ(host.sent().size(), 1u);
  // 15 letters plus the NUL make 16, so the recorded command is untouched, while the log line
  // below shows it without the NUL or an escape for it.
  EXPECT_EQ(host.sent()[0].first.size(), 16u);  // the word itself keeps its NUL
  EXPECT_TRUE(LogContains("onEvent \"SubmitScoreAuto\" \"150\""));
  EXPECT_FALSE(LogContains("\\0"));
  // Commands that do nothing here are said at debug level only.
  for (const char* idle : {"ShowAds", "HideAds", "Interstitial"}) {
    // Cleared for each command so that the single entry, and its level, belong to this one.
    log.clear();
    host.onEvent(idle, "");
    ASSERT_EQ(log.size(), 1u) << idle;
    EXPECT_EQ(log[0].level, LogLevel::Debug) << idle;
  }
  log.clear();
  host.onEvent("GetNetWork", "vell");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].level, LogLevel::Info);
  // A line break becomes \x0a, a backslash is doubled and the DEL character becomes \x7f, which
  // keeps a logged text on one line.
  EXPECT_EQ(EscapeForLog(std::string("a\nb\\") + '\x7f'), "a\\x0ab\\\\\\x7f");
}

TEST_F(HostCommandsTest, DesktopHostAnswersTheNetworkQuestionAtTheNextFrame) {
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online);
    DesktopHost host(online);
    engine.AddFrameService(&host);
    GameObject* manager = engine.CreateObject(kHostCallbackTarget);
    auto* receiver = manager->AddBehaviour<Receiver>();
    host.onEvent("GetNetWork", "vell");
    // The answer is queued for the host's frame step, so the game is not called back while it is
    // still inside its own call.
    EXPECT_EQ(receiver->got, "");  // never inside onEvent
    RunFrames(1);
    EXPECT_EQ(receiver->got, online ? "1;" : "0;");
    host.onEvent("ShowAds", "vell");
    RunFrames(1);
    EXPECT_EQ(receiver->got, online ? "1;" : "0;");  // other commands get no answer
    // The host is local to this round and the engine holds its address, so it must be removed
    // before the round ends. The receiver's object goes too, because the next round creates
    // another under the same name.
    engine.RemoveFrameService(&host);
    engine.Destroy(manager);
    RunFrames(1);
  }
}

}  // namespace
}  // namespace rw::test
