#pragma once
// Class-wide game state: the bridge object, identity sent to the service,
// service addresses, the values the service hands out, the high scores,
// and the helpers that read and write the preferences store.
//
// Sections: statics; preference helpers; high scores and gems; start-up
// load (game_data_load.cpp); service start-up and score post and the
// platform facade. What goes through the bridge (the service start-up, the
// score post, the facade the pages call, the leaderboard submission) is
// defined in bridge/game_data_bridge.cpp: the bridge library links this
// one, not the other way round, and data/ calls none of it but the
// submission, through SubmitScoreToBridge.

#include <string>
#include <vector>

class PhoneInterface;

class GameData {
 public:
  // --- Bridge, platform and switches
  static PhoneInterface* GameInterface;  // set once by the controller's start-up
  static int Platform;                   // compared with GameConfig::IPHONE / ANDROID
  static bool IsDebug;                   // the build's debug switch (ROPEWICK_DEBUG_GAME)
  static bool Init;                      // the bridge and the start-up load have run
  // The music and effects switches (pages/sound_switches.h), stored under
  // kMusicOnKey and kSoundOnKey (1 on, 0 off; on when absent).
  static bool music;
  static bool sound;
  static constexpr const char* kMusicOnKey = "MusicOn";
  static constexpr const char* kSoundOnKey = "SoundOn";
  // The vibration switch (kVibrateOnKey): when absent, on where the host
  // can vibrate (a phone's browser), off elsewhere (the desktop).
  static bool vibrate;
  static constexpr const char* kVibrateOnKey = "VibrateOn";
  static int levelMode_Index;
  static int scoreMode_Index;
  static int LeaderNum;

  // --- High-score lists, made by InitAry; indexed by score mode
  static std::vector<int> HighscoreType;
  static std::vector<int> HIGHSCORE;
  static std::vector<int> SubmitHighScore;
  static std::vector<bool> CanSubmitToServer;
  static std::vector<std::string> leaderboardID;

  // --- Screen and device identity
  static int ScreenWidth;  // pixels
  static int ScreeHeight;  // pixels
  static std::string PhoneRatio;
  static std::string Phone_UUID;
  static std::string Phone_Name;
  static std::string UserEmails;
  // This install's credential at the game service (bridge/request_signing.h):
  // the secret of its first contact (preference "ServiceSecret", "" until
  // then or with an older service) and the counter of its last signed
  // request ("ServiceCounter").
  static std::string ServiceSecret;
  static int ServiceCounter;
  // Why the service refused the last score post ("" when it took it); the
  // score stays this device's own. Shown by the leaderboard window.
  static std::string ScorePostRefused;
  // The name the leaderboard shows for this install (preference
  // "PlayerName"): two words and a number, made at the first start.
  static std::string PlayerName;
  // A name the player chose that the service has not taken yet (preference
  // "PlayerNamePending", bridge/name_change.h), and the Rank window's line
  // about the name ("" for none).
  static std::string PendingPlayerName;
  static std::string PlayerNameNote;
  // The record of the best run played on this install (preference
  // "BestRun", play/run_record.h), sent with its score; and of the last run.
  static std::string BestRunRecord;
  static std::string LastRunRecord;
  // "Word Word NN" picked by the hex digits of `random` (at least 6).
  static std::string MakePlayerName(const std::string& random);

  // --- Service addresses
  static std::string SyncServerHost;  // empty = offline: no request is sent
  static std::string ProxyPort;
  static std::string ServerHost;
  static std::string UpdateServerHost;
  static std::string StatServerHost;
  static std::string TxtServiceHost;
  static std::string ImageServiceHost;
  static std::string image_Path;
  static std::string ConfigFilePath;
  static std::string ImagesFilePath;

  // --- Values owned by the service
  static int appId;
  static int activate_bool;
  static bool needUpdateOnline;
  static int NetAvailable;
  static int updateVersion;
  static int update_time_cha;
  static int web_config_version;
  static int local_config_version;
  static int InAdShow;
  static int IAd_Show;
  static std::string IAd_Unit;
  static std::string RateAppId;
  static int Rated;
  static std::string tujian_appId;
  static std::string tujian_icon;
  static int tuijian_Rate;
  static std::string flowtui_appleId;
  static std::string flowtujian_icon;
  static int earn_gem;
  static int InterAd_rate;

  // --- Daily sign-in
  static bool check_sign;
  static bool LogSign;
  static int DayTimes;  // coarse seconds

  // --- Kept for the framework; nothing in the game reads them
  static float Step;
  static bool ShowMainAd;
  static bool AdaptionMain;
  static bool canRequest;
  static int update_time;
  static bool updateData;
  static float GameVersion;
  static std::string IAd_InterId;
  static int showhelp;
  static int EarnTimes;
  static std::vector<int> HintArr;
  static std::vector<int> levelStarAry;
  static std::vector<int> levelScoreAry;
  static std::string more_url;
  static std::string develop_Name;
  static std::string FaceBookUrl;
  static std::string FeedBackUrl;

  // Puts every static back as at load (the addresses from the settings).
  static void ResetStatics();
  // The web server's base URLs (given a final "/") and the page addresses
  // from the settings; the start-up load calls it, once the settings exist.
  static void ApplySettings();

  // --- Preference helpers
  // The stored int; a stored value of 0 or less (or none) gives defaultValue.
  static int ReadIntPrefs(const std::string& key, int defaultValue);
  static void SaveIntPrefs(const std::string& Key, int Value);
  static void DeletePrefs(const std::string& Key);
  // The stored string; none or "" gives defaultValue.
  static std::string ReadStringPrefs(const std::string& key, const std::string& defaultValue);
  static void SaveStringPrefs(const std::string& Key, const std::string& Value);

  // --- High scores and gems. The lists must exist (InitAry); an index
  // outside them throws std::out_of_range.
  // The best score of a mode, merged with (and written back to) the stored one.
  static int getHighScore(int index);
  static void saveHighSore(int index, bool submit);
  static void saveHighSore(int index, int tempHigh, bool submit);
  static void SaveGemNum(bool change);
  // The position of the last positive part of "a|b|c..." plus 2, or -1.
  // A part that is not a decimal integer throws std::invalid_argument
  // (which ends the caller's handling of that data).
  static int GetUnlockLevel(const std::string& Data);
  static void LoadGameData(int index, const std::string& Type, const std::string& Data) {
    (void)index, (void)Type, (void)Data;
  }
  static void SaveLevelStar(int lev, int strNum) { (void)lev, (void)strNum; }
  static void saveLevelScore(int lev, int sco) { (void)lev, (void)sco; }
  static void SaveLeveStarAndScore(int lev, int strNum, int sco) {
    (void)lev, (void)strNum, (void)sco;
  }

  // --- Start-up load
  static void InitAry();
  static void InitGameData();
  // SyncServerHost (read) checked and ProxyPort read for it (InitGameData).
  static void LoadServiceAddress();
  static void CheckSignIn();

  // --- Service start-up and the score post (through the bridge)
  static void RequestWorldData();
  static void SaveDataToServer();

  // --- Platform facade: picks the bridge by Platform. GameInterface must be set.
  static void ShowLeaderBoard();
  static void ShowMoreGame();
  static void HideAd();
  static void ShowAd();
  static void ShowInterstitial();
  static void TostMessage(const std::string& Msg);
  static void ShowWindows(const std::string& title, const std::string& content);

  // Hands a best score to the leaderboard through the platform's bridge
  // (saveHighSore with submit). Set by the bridge object's construction;
  // ResetStatics leaves it, as it is code, not state.
  static void (*SubmitScoreToBridge)(int index);
};
