// The three reply handlers of the game service (configuration, first
// contact, score post) on an arbitrary reply text, each in a fresh game
// state with a fresh engine and an in-memory preferences store. Every
// handler must end (its waiting task finishes within a few frames) with
// no crash or sanitizer report; a text that fails the validity check must
// write no preference; the configuration request announces at most one
// result; the network flag follows the reply as the failure rules say.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/json_split.h"
#include "bridge/phone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/level_config.h"
#include "engine/engine.h"
#include "fuzz_support.h"
#include "platform/http.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "stage/c_event.h"
#include "stage/event_handler.h"

namespace {

// Counts the writes that reach the store.
class CountingPrefs : public rw::MemoryPrefs {
 public:
  void SetInt(std::string_view key, int value) override {
    ++writes;
    MemoryPrefs::SetInt(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    ++writes;
    MemoryPrefs::SetString(key, value);
  }
  int writes = 0;
};

enum class Request { Config, FirstContact, ScorePost };

void RunOne(Request request, const std::string& reply) {
  CountingPrefs prefs;
  rw::CannedHttpClient http;
  http.SetReply("", reply);
  rw::Services& services = rw::GetServices();
  const rw::Services saved = services;
  services.prefs = &prefs;
  services.http = &http;
  {
    rw::Engine engine;
    engine.AddFrameService(&http);
    GameData::ResetStatics();
    GameConfig::ResetStatics();
    LevelConfig::ResetStatics();
    PhoneInterface::ResetStatics();
    GameData::InitAry();
    GameData::SyncServerHost = "http://127.0.0.1/";
    GameData::ProxyPort = "9";
    GameData::NetAvailable = 7;  // neither 0 nor 1: shows whether a handler set it
    PhoneInterface* bridge = engine.CreateObject("bridge")->AddBehaviour<PhoneInterface>();
    int events = 0;
    bridge->addEventListener(
        "Event_UpdateComplete",
        DataEventHandlerFunction(&events, "count", [&](CEvent&) { ++events; }));
    engine.RunFrame(1.0 / 60);  // the bridge starts
    const int writes_before = prefs.writes;
    const char* task = "";
    switch (request) {
      case Request::Config:
        task = "GET_UPDATE";
        bridge->UpdateOnlineConfig();
        break;
      case Request::FirstContact:
        task = "GET";
        bridge->RequestGameData();
        break;
      case Request::ScorePost:
        task = "PostLeveStarAndScore";
        bridge->SaveLeveStarAndScore(120, "1", "1");
        break;
    }
    for (int i = 0; i < 6 && bridge->HasTask(task); ++i) engine.RunFrame(1.0 / 60);
    RW_FUZZ_CHECK(!bridge->HasTask(task), std::string(task) + " did not end");
    if (!JsonSplit::IsJson(reply))
      RW_FUZZ_CHECK(prefs.writes == writes_before, "a reply failing the check wrote preferences");
    RW_FUZZ_CHECK(events <= 1, "more than one result announced");
    if (request == Request::ScorePost) {
      RW_FUZZ_CHECK(GameData::NetAvailable == 7, "the score post touched the network flag");
    } else {
      RW_FUZZ_CHECK(GameData::NetAvailable == (reply.empty() ? 0 : 1), "network flag wrong");
    }
    engine.RemoveFrameService(&http);
  }
  services = saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  for (Request r : {Request::Config, Request::FirstContact, Request::ScorePost}) RunOne(r, reply);
  GameData::ResetStatics();
  return 0;
}
