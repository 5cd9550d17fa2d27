#pragma once
// The bridge object: the game's door to the native host (ads, leaderboard,
// store and social pages, network state) and the client of the game
// service. It is an event dispatcher ("Event_UpdateComplete" ends a
// configuration request) and runs each service request as a waiting task
// on itself.
//
// The bridge operations here have empty bodies; AndroidInterface and
// IphoneInterface declare their own of the same names, and callers pick the
// class by GameData::Platform (see GameData's facade). Nothing is virtual
// besides the dispatcher's own operations.
//
// The service operations (requests, replies, the URL builder) live in
// phone_interface_service.cpp. With an empty GameData::SyncServerHost the
// game is offline: the request operations send nothing and leave
// GameData::NetAvailable as it is.

#include <string>

#include "engine/task.h"
#include "stage/event_dispatcher.h"

class GameControl;

namespace rw {
class JsonValue;  // platform/json.h: a parsed JSON tree
}

class PhoneInterface : public EventDispatcher {
 public:
  // Hands GameData the leaderboard submission (game_data_bridge.cpp).
  PhoneInterface();

  // The game controller; set by its start-up.
  GameControl* Control = nullptr;

  // --- Bridge operations (empty; the platform classes hide them)
  void init() {}
  void ShowMoreGame() {}
  void ShowLeaderBoard() {}
  void SubmitScoreAuto() {}
  void SubmitInfiniteScoreAuto() {}
  void SubmitHighScore() {}
  void TostMessage(const std::string& msg) { (void)msg; }
  void ShowFeedBack() {}
  void ShowFaceBook() {}
  void ShowTwitter() {}
  void ShowShare() {}
  void ShowShare(int score) { (void)score; }
  void Vibrate(int milliseconds) { (void)milliseconds; }
  void ShowInterstitial() {}
  void HideAd() {}
  void ShowAd() {}
  void SaveScoreData(const std::string& data) { (void)data; }
  void SaveStarData(const std::string& data) { (void)data; }
  void LeaderBoardScoreCallback(const std::string& score) { (void)score; }
  void ShowWindows(const std::string& title, const std::string& content) {
    (void)title, (void)content;
  }

  // --- Service operations
  // Starts the configuration request (task "GET_UPDATE").
  void UpdateOnlineConfig();
  // Starts the first-contact request (task "GET").
  void RequestGameData();
  // Starts the score post (task "PostLeveStarAndScore").
  void SaveLeveStarAndScore(int score, std::string stardata, std::string scoredata);
  // Applies one reply field named by key from the parsed reply `data`.
  // `JsonStr` is the reply text where the case needs it, else null.
  void SaveKeyValue(const std::string& key, const std::string* JsonStr, const rw::JsonValue& data);
  // hostStr without one trailing "/", then ":", then part.
  static std::string adaptationHost(const std::string& hostStr, const std::string& part);

  // The request tasks.
  rw::Task GET();
  rw::Task GET_UPDATE();
  rw::Task PostLeveStarAndScore(int score, std::string stardata, std::string scoredata);

  // Resets the process-wide state of the bridge classes (tests).
  static void ResetStatics() {}
};
