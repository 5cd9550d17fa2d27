#pragma once
// The words the game and the native host speak, written once: the commands
// the bridge sends (onEvent's first string), the answers the host posts
// back, and the scene objects they go to. The Android bridge sends by this
// table and the host of the desktop and browser builds (DesktopHost) acts
// by it, so a command added here reaches both (the host's switch over
// HostCommandId in Acts does not build until the new one is decided).

#include <optional>
#include <string>
#include <string_view>

enum class HostCommandId {
  kGetNetWork,
  kShowLeaderBoard,
  kSubmitScoreAuto,
  kOpenGooglePlay,
  kMoreGame,
  kFeedBack,
  kFaceBook,
  kTwitter,
  kShare,
  kTostMessage,
  kShowWindows,
  kInterstitial,
  kShowAds,
  kHideAds,
  kRequestGameData,
  kSaveStarString,
  kSaveScoreString,
  kVibrate,
};

struct HostCommandWord {
  HostCommandId id;
  std::string_view word;
};

// Every command and its word. "SubmitScoreAuto" ends in a NUL byte, as the
// host expects it.
inline constexpr HostCommandWord kHostCommands[] = {
    {HostCommandId::kGetNetWork, "GetNetWork"},
    {HostCommandId::kShowLeaderBoard, "ShowLeaderBoard"},
    {HostCommandId::kSubmitScoreAuto, std::string_view("SubmitScoreAuto\0", 16)},
    {HostCommandId::kOpenGooglePlay, "OpenGooglePlay"},
    {HostCommandId::kMoreGame, "MoreGame"},
    {HostCommandId::kFeedBack, "FeedBack"},
    {HostCommandId::kFaceBook, "FaceBook"},
    {HostCommandId::kTwitter, "Twitter"},
    {HostCommandId::kShare, "Share"},
    {HostCommandId::kTostMessage, "TostMessage"},
    {HostCommandId::kShowWindows, "ShowWindows"},
    {HostCommandId::kInterstitial, "Interstitial"},
    {HostCommandId::kShowAds, "ShowAds"},
    {HostCommandId::kHideAds, "HideAds"},
    {HostCommandId::kRequestGameData, "RequestGameData"},
    {HostCommandId::kSaveStarString, "SaveStarString"},
    {HostCommandId::kSaveScoreString, "SaveScoreString"},
    {HostCommandId::kVibrate, "Vibrate"},
};

// The word of a command, byte for byte.
std::string HostCommandText(HostCommandId id);
// The command a word names, or none.
std::optional<HostCommandId> FindHostCommand(std::string_view word);

// The bridge's scene object, which the host's answers reach.
inline constexpr const char* kHostCallbackTarget = "AndroidManager";
// The host's answer to "GetNetWork": "1" connected, "0" not.
inline constexpr const char* kNetStateCallback = "CallBackNetState";
// The game's object that draws what the desktop and browser host shows: the
// leaderboard, the dialog and the toast. It takes the named messages
// "ShowLeaderBoard", "ShowDialog" and "ShowToast" (see DesktopHost).
inline constexpr const char* kHostWindowsTarget = "HostWindows";
