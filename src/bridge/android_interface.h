#pragma once
// The Android bridge: every command is one onEvent(first, second) call on
// the native host; the host answers with named messages to this object,
// which names its scene object "AndroidManager". In debug builds nothing is
// sent.

#include <string>

#include "bridge/host_commands.h"
#include "bridge/phone_interface.h"

namespace rw {
class NativeHost;
}

class AndroidInterface : public PhoneInterface {
 public:
  AndroidInterface();

  // The host, or null until init() has found it.
  rw::NativeHost* activity = nullptr;

  void Start() override;
  void init();

  // --- Commands
  void ShowMoreGame();
  void ShowLeaderBoard();
  // Submits the mode's best score to the leaderboard when it is new there.
  void SubmitScoreAuto(int index);
  void ShowInterstitial();
  void HideAd();
  void ShowAd();
  void TostMessage(const std::string& msg);
  void ShowWindows(const std::string& title, const std::string& content);
  void OpenGooglePlay(const std::string& url);
  void ShowFeedBack();
  void ShowFaceBook();
  void GetNetWorkState();
  void ShowTwitter();
  void ShowShare();
  // Share with a run's score (the game-over page's and the leaderboard's Share).
  void ShowShare(int score);
  // A short vibration (a rope has stuck), where the host has one.
  void Vibrate(int milliseconds);
  void ReadLoaclData();
  void SaveStarData(const std::string& data);
  void SaveScoreData(const std::string& data);

  // --- Host callbacks (also registered as named messages of the same names)
  void LeaderBoardScoreCallback(const std::string& score);
  void CallBackNetState(const std::string& state);
  void BackUmengData(const std::string& state);
  void BackUserNameData(const std::string& name);
  void LoadScoreDataCallBack(const std::string& data);
  void LoadStarDataCallBack(const std::string& data);

  // The command name of a score submission: "SubmitScoreAuto" and one NUL.
  static const std::string kSubmitScoreCommand;

 private:
  void Send(HostCommandId command, const std::string& second);
  rw::Task LeaderBoardAfterScorePost();
};
