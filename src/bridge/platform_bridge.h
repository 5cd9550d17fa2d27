#pragma once
// The platform choice of every call into the bridge: GameData::GameInterface
// viewed as the bridge class of GameData::Platform (AndroidInterface,
// IphoneInterface). No call relies on dynamic dispatch, and another platform
// has no bridge to call.

#include "bridge/android_interface.h"
#include "bridge/iphone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/log.h"

inline bool IsAndroid() {
  return GameData::Platform == GameConfig::ANDROID;
}
inline bool IsIphone() {
  return GameData::Platform == GameConfig::IPHONE;
}

// What a call does when the bridge is missing or of the other platform's
// class: the GameData facade logs it (start-up sets the bridge before any
// page can call, so it is a fault); the page buttons pass it by.
enum class WrongBridge { kLogged, kSkipped };

// The bridge viewed as class T, or null.
template <class T>
T* BridgeAs(WrongBridge wrong = WrongBridge::kLogged) {
  T* bridge = dynamic_cast<T*>(GameData::GameInterface);
  if (!bridge && wrong == WrongBridge::kLogged)
    rw::LogError("bridge", "the bridge object is not set up for this platform");
  return bridge;
}

// Runs call on the bridge as the platform's class; nothing on other platforms.
template <class Call>
void OnBridge(Call call, WrongBridge wrong = WrongBridge::kLogged) {
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>(wrong)) call(*b);
  } else if (IsIphone()) {
    if (auto* b = BridgeAs<IphoneInterface>(wrong)) call(*b);
  }
}
