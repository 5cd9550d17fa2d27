// The rate prompt, the recommended-app prompt and the thank-you popup of
// PageInterface, and the handling of their answers.

#include "bridge/android_interface.h"
#include "bridge/iphone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/public_methods.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "pages/page_interface.h"
#include "pages/popup.h"

namespace {

// The draw gives 0 to 9, so a tuijian_Rate of 3 passes for 0, 1 and 2, 3 times in 10; 0 never
// passes and 10 always does.
bool RandomDrawPasses() {
  return rw::Engine::Current().RandomRange(0, 10) < GameData::tuijian_Rate;
}

// The network and time check shared by both prompts: the time is recorded
// when the prompt is allowed, and when the coarse clock went back (a new
// month or year, a daylight-saving change), so that the period counts from
// then.
bool EnablePop(const char* key, int period) {
  // Without a network nothing is recorded, so the waiting period is not used up.
  if (GameData::NetAvailable == 0) return false;
  const int last = GameData::ReadIntPrefs(key, 0);
  const int now = publicMethods::GetTimes();
  // With a period of 10000 and a last time of 50000, a clock of 55000 waits, 65000 passes and is
  // stored, and 40000 is stored without a prompt.
  switch (publicMethods::CheckPeriod(now, last, period)) {
    case publicMethods::PeriodState::Passed:
      GameData::SaveIntPrefs(key, now);
      return true;
    case publicMethods::PeriodState::ClockWentBack:
      GameData::SaveIntPrefs(key, now);
      return false;
    case publicMethods::PeriodState::Waiting:
      return false;
  }
  return false;
}

// A layout name other than "rate" and "thanks" gets the rows of the recommended-app prompt.
std::vector<poppara> RowsOf(const std::string& layout) {
  if (layout == "rate") return RatePopupRows();
  if (layout == "thanks") return ThanksPopupRows();
  return TuijianPopupRows();
}

}  // namespace

// Builds the popup under the page and gives it its page before init runs. A popup that fails at
// either step is destroyed again.
bool PageInterface::OpenPopup(const std::string& layout) {
  rw::GameObject* object = gameObject()->engine().Instantiate(PopUp_link, gameObject());
  Popup* popup = object ? object->GetBehaviour<Popup>() : nullptr;
  if (!popup) {
    if (object) object->engine().Destroy(object);
    return false;
  }
  popup->Game = this;
  if (!popup->init(RowsOf(layout))) {
    object->engine().Destroy(object);
    return false;
  }
  // Set only after init has succeeded: the prompts return early while PopupObj is set, so a failed
  // popup must not be left in it.
  PopupObj = popup;
  return true;
}

void PageInterface::ShowPopUpRate(bool Show) {
  if (GameData::Platform != GameConfig::IPHONE) return;
  if (GameData::IsDebug)
    rw::LogDebug("pages", "ShowPopUpRate============" + GameData::RateAppId +
                              "====" + std::to_string(GameData::Rated));
  if (PopupObj) return;
  if (!Show && !RandomDrawPasses()) return;
  if (GameData::RateAppId.empty()) return;
  if (GameData::Rated == 1) return;
  // This test must stay last, because it records the time when it allows the prompt. Placed before
  // the other tests, it would use up the period for a prompt that one of them then refuses.
  if (!EnablePopRate()) return;
  OpenPopup("rate");
}

bool PageInterface::EnablePopRate() {
  return EnablePop("LastPopRateTimes", PopRateTime);
}

void PageInterface::showTuijianApp(bool Show) {
  if (GameData::IsDebug)
    rw::LogDebug("pages", "showTuijianApp============" + GameData::RateAppId +
                              "====" + std::to_string(GameData::Rated) +
                              "===" + std::to_string(GameData::tuijian_Rate));
  if (PopupObj) return;
  if (!Show && !RandomDrawPasses()) return;
  if (GameData::tujian_icon.empty()) return;
  if (GameData::tujian_appId.empty()) return;
  // The mark is stored under the app's own id, so an app "123" uses the key "123_tui" and a newly
  // recommended app starts unmarked.
  if (GameData::ReadIntPrefs(GameData::tujian_appId + "_tui", 0) == 1) return;
  // Last for the same reason as in the rate prompt: a yes starts a new period.
  if (!EnablePopTui()) return;
  OpenPopup("tuijian");
}

bool PageInterface::EnablePopTui() {
  return EnablePop("LastPopTuiTimes", PopTuiTime);
}

bool PageInterface::enableTuijian() {
  return !GameData::tujian_appId.empty() &&
         GameData::ReadIntPrefs(GameData::tujian_appId + "_tui", 0) != 1;
}

void PageInterface::viewTuijianApp() {
  // The app is marked as viewed before the store is opened, and also when no matching bridge is
  // there to open it. From then on showTuijianApp and enableTuijian refuse it.
  GameData::SaveIntPrefs(GameData::tujian_appId + "_tui", 1);
  if (GameData::Platform == GameConfig::IPHONE) {
    if (auto* bridge = dynamic_cast<IphoneInterface*>(GameData::GameInterface))
      bridge->OpenAppleAppPage(GameData::tujian_appId);
  } else if (auto* bridge = dynamic_cast<AndroidInterface*>(GameData::GameInterface)) {
    bridge->OpenGooglePlay(GameData::tujian_appId);
  }
}

void PageInterface::ShowThanksPop() {
  if (PopupObj) return;
  OpenPopup("thanks");
}

void PageInterface::PopUpCloseHandle(const std::string& ButtonName) {
  // The old popup must be gone and PopupObj null before the answer is handled: "nolike" opens the
  // thank-you popup, and ShowThanksPop returns at once while PopupObj is set.
  if (PopupObj) {
    PopupObj->Dispose();
    PopupObj = nullptr;
  }
  // Both rating answers set Rated in memory, which ShowPopUpRate tests, and in the stored values.
  // "close" matches no branch, so it only removes the popup.
  if (ButtonName == "like") {
    GameData::Rated = 1;
    GameData::SaveIntPrefs("Rated", 1);
    if (auto* bridge = dynamic_cast<IphoneInterface*>(GameData::GameInterface))
      bridge->OpenRatePage();
  } else if (ButtonName == "nolike") {
    GameData::Rated = 1;
    GameData::SaveIntPrefs("Rated", 1);
    ShowThanksPop();
  } else if (ButtonName == "view") {
    viewTuijianApp();
  }
}
