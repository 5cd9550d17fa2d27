/*
 * Drives a page change as a chain: ChangePage records the new index and turns the current view
 * into the previous one, MoveScene builds the new view and tweens the camera, and the tween's end
 * message leads to ChangeScene without move, which clears the old view and initialises the new
 * page. PreGameView, CurGameView and GAME_STATE carry the state between these steps, and a live
 * PreGameView is what marks a slide. Start sets up data and bridge before the first page is built.
 */
#include "pages/game_control.h"

#include <utility>

#include "bridge/android_interface.h"
#include "bridge/flow_ads.h"
#include "bridge/iphone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/game_settings.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/static_defaults.h"
#include "engine/tween.h"
#include "pages/main_page.h"
#include "pages/page_interface.h"
#include "pages/page_kinds.h"
#include "pages/run_report.h"
#include "pages/sound_switches.h"
#include "platform/device_id.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "stage/c_event.h"
#include "stage/coordinate_system.h"
#include "stage/events.h"
#include "stage/interval_timer.h"
#include "stage/screen_adaptation.h"

int GameControl::MENU_INDEX = 1;
int GameControl::MAIN_INDEX = 2;
int GameControl::OVER_INDEX = 3;
int GameControl::HIGH_INDEX = 4;
int GameControl::GAME_STATE = 0;
int GameControl::GAME_BEFORE_STATE = 0;

const rw::StaticDefaults kStartValues(GameControl::MENU_INDEX, GameControl::MAIN_INDEX,
                                      GameControl::OVER_INDEX, GameControl::HIGH_INDEX,
                                      GameControl::GAME_STATE, GameControl::GAME_BEFORE_STATE);

void GameControl::ResetStatics() {
  kStartValues.Restore();
}

namespace {

// Instantiates the platform's bridge from its template; the bridge (null
// when the template makes none) becomes GameData::GameInterface, is
// started and told its controller.
template <class Bridge>
void StartBridge(rw::Engine& engine, const std::string& link, GameControl* control) {
  rw::GameObject* object = engine.Instantiate(link);
  auto* phone = object ? object->GetBehaviour<Bridge>() : nullptr;
  GameData::GameInterface = phone;
  if (phone) {
    phone->init();
    phone->Control = control;
  }
}

// The page component on a page's scene object, or null.
PageInterface* PageOf(rw::GameObject* view) {
  return view ? view->GetBehaviour<PageInterface>() : nullptr;
}

constexpr const char* kWaitForImages = "WaitForImages";

// The page change once every image is there (the controller's task, so it
// ends with the controller).
rw::Task ChangePageWhenImagesArrive(GameControl* control, int page, rw::TableRef para,
                                    const char* direct) {
  // The coroutine frame owns para, which was taken by value, so the table lives through the wait.
  // direct is a bare pointer and must outlive the wait too, as the string literals from GoToPage
  // and BackToPage do.
  rw::WaitUntil arrived{
      [control] { return !control->gameObject()->engine().textures().Waiting(); }};
  co_await arrived;
  control->ChangePage(page, std::move(para), direct);
}

}  // namespace

GameControl::GameControl() {
  // The camera tween and the start-up timer call back by these names, so the strings must match
  // those given in MoveScene and Start.
  OnMessage("ChangeSceneComplete",
            [this](const rw::Value& v) { ChangeSceneComplete(v.AsTable()); });
  OnMessage("CheckServiceData", [this](const rw::Value&) { CheckServiceData(); });
}

bool GameControl::TakeReplay() {
  const std::string file = rw::GetServices().settings
                               ? rw::GetServices().settings->Get(game_setting::kReplay)
                               : std::string();
  if (file.empty()) return false;
  // Read with room to spare, so that the record's own check says how long it may be.
  constexpr std::size_t kReadCap = std::size_t{1} << 20;
  const rw::CappedRead read = rw::ReadFileCapped(file, kReadCap);
  // why serves both steps: a reason from the read skips the parse, otherwise Parse is handed it to
  // fill in, so the one test of record below covers either failure.
  std::string why = read.Why(kReadCap);
  std::optional<RunRecord> record;
  if (why.empty()) {
    std::string text = read.text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    record = RunRecord::Parse(text, why);
  }
  if (!record) {
    RunReport::replay_refused = why;
    rw::LogWarning("pages", "replay " + file + " not played: " + why);
    return false;
  }
  MainPage::Replay = std::move(record);
  return true;
}

void GameControl::Start() {
  rw::Engine& engine = gameObject()->engine();

  GameData::InitAry();
  if (GameData::Platform != GameConfig::IPHONE)
    GameData::Phone_UUID = rw::DeviceUniqueIdentifier(rw::GetServices().prefs);
  if (GameData::IsDebug) GameData::Phone_UUID = "umxw904cg17";
  StartProcessOnce(engine, this, AndInterface, IpInterface);
  // The player's stored music and effects switches.
  SoundSwitches::Apply(this);
  OnStartAdapters();

  // GAME_STATE has to be set before MoveScene, which picks the template from it: MENU_INDEX 1
  // gives Pages[0]. With no previous view, the call goes straight on to initialise the page,
  // without a tween.
  GAME_STATE = TakeReplay() ? MAIN_INDEX : MENU_INDEX;
  MoveScene("Come", rw::ParamTable::Make());

  rw::GameObject* timer_object = engine.Instantiate(Time_link, gameObject());
  DelayTimer = timer_object ? timer_object->GetBehaviour<IntervalTimer>() : nullptr;
  if (DelayTimer) {
    timer_object->SetName("Timer_" + std::to_string(IntervalTimer::ID));
    DelayTimer->ClearInterval();
    DelayTimer->StartIntervalOneTime("CheckServiceData", nullptr, gameObject(), 0.3f, 0);
  }
}

void GameControl::StartProcessOnce(rw::Engine& engine, GameControl* control,
                                   const std::string& and_link, const std::string& ip_link) {
  if (GameData::Init) return;
  // Set before the bridge starts, so a nested or later call returns at once and the first bridge
  // stays in place.
  GameData::Init = true;
  if (GameData::Platform == GameConfig::IPHONE) {
    StartBridge<IphoneInterface>(engine, ip_link, control);
  } else {
    StartBridge<AndroidInterface>(engine, and_link, control);
  }
  GameData::InitGameData();
}

void GameControl::GoToPage(int Page_id, rw::TableRef Para) {
  ChangePage(Page_id, std::move(Para), "Come");
}

void GameControl::BackToPage(int Page_id, rw::TableRef Para) {
  ChangePage(Page_id, std::move(Para), "Back");
}

void GameControl::ChangePage(int Page_id, rw::TableRef Para, const char* direct) {
  if (IsSliding()) {
    rw::LogInfo("pages", "page change during a slide ignored");
    return;
  }
  // In the browser the images the menu does not draw come after its first
  // frame: a change waits for them (one change at a time, as during a slide).
  if (gameObject()->engine().textures().Waiting()) {
    // The first request is the one kept. When the images are there, its task calls ChangePage
    // again from the top, so the slide test runs once more.
    if (HasTask(kWaitForImages))
      rw::LogInfo("pages", "page change while the images are on their way ignored");
    else
      StartTask(kWaitForImages, ChangePageWhenImagesArrive(this, Page_id, std::move(Para), direct));
    return;
  }
  // Emptying CurGameView makes MoveScene instantiate the next page. From menu to play,
  // GAME_BEFORE_STATE becomes 1 and GAME_STATE 2, and the new view comes from Pages[1], "MainPage"
  // by default.
  PreGameView = CurGameView;
  CurGameView = {};
  GAME_BEFORE_STATE = GAME_STATE;
  GAME_STATE = Page_id;
  if (!Para) Para = rw::ParamTable::Make();
  ChangeScene(true, direct, std::move(Para));
}

void GameControl::BackChangePage(const std::string& page, rw::TableRef Para) {
  if (page != "menu") return;
  if (!Para) Para = rw::ParamTable::Make();
  BackToPage(MENU_INDEX, std::move(Para));
}

void GameControl::LevelSelectHandle(int lev) {
  (void)lev;
  GoToPage(MAIN_INDEX, rw::ParamTable::Make());
}

void GameControl::ChangeScene(bool move, const std::string& MoveDirect, rw::TableRef Para) {
  if (move) {
    MoveScene(MoveDirect, std::move(Para));
    return;
  }
  rw::Engine& engine = gameObject()->engine();
  // Clearing the old view first ends the slide state, so a page change asked for while the new
  // page initialises is not ignored as one during a slide. View and camera then return to x 0
  // together, which keeps them aligned, before the page is initialised.
  ChearBeforeScene();
  if (rw::GameObject* view = engine.Resolve(CurGameView)) view->SetPosition({0, 0, 0});
  if (rw::GameObject* camera = CameraSceneObject()) {
    const rw::Vec3 p = camera->position();
    camera->SetPosition({0, p.y, -10});
  }
  InitCurentScene(std::move(Para));
}

void GameControl::MoveScene(const std::string& direct, rw::TableRef Para) {
  rw::Engine& engine = gameObject()->engine();
  // For GAME_STATE 0 the difference is -1, which the cast turns into the largest size_t, so the
  // size test below also rejects indices under 1.
  const auto index = static_cast<std::size_t>(GAME_STATE - 1);
  if (!engine.Resolve(CurGameView)) {
    if (index >= Pages.size()) {
      rw::LogError("pages", "no page template for index " + std::to_string(GAME_STATE));
      return;
    }
    CurGameView = rw::ObjectRef(engine.Instantiate(Pages[index], gameObject()));
  }
  rw::GameObject* view = engine.Resolve(CurGameView);
  const float W = CoordinateSystem::Game_Width;
  float target_x = 0;
  if (direct == "Come") {
    if (!engine.Resolve(PreGameView)) {
      ChangeScene(false, "Come", std::move(Para));
      return;
    }
    target_x = W;
  } else if (direct == "Back") {
    target_x = -W;
  } else {
    return;
  }
  // The new page is parked one Game_Width to the side and the camera travels to that same x, while
  // the old page stays where it is. With a width of 8, for example, "Come" uses 8 and "Back" uses
  // -8.
  if (view) {
    const rw::Vec3 p = view->position();
    view->SetPosition({target_x, 0, p.z});
  }
  rw::GameObject* camera = CameraSceneObject();
  if (!camera) {
    // Without a camera there is nothing to slide: finish at once.
    ChangeScene(false, "Come", std::move(Para));
    return;
  }
  rw::TweenParams tween;
  tween.x = target_x;
  tween.time = 0.5f;
  // The tween reports back to this object by message name and carries Para along, so the table is
  // still there for InitCurentScene after the slide.
  tween.oncomplete = "ChangeSceneComplete";
  tween.oncompletetarget = rw::ObjectRef(gameObject());
  tween.oncompleteparams = rw::Value(std::move(Para));
  rw::MoveTo(camera, tween);
}

void GameControl::ChangeSceneComplete(rw::TableRef Para) {
  ChangeScene(false, "Come", std::move(Para));
}

void GameControl::ChearBeforeScene() {
  rw::Engine& engine = gameObject()->engine();
  rw::GameObject* before = engine.Resolve(PreGameView);
  if (!before) {
    PreGameView = {};
    return;
  }
  HideBanner();
  if (PageInterface* page = PageOf(before)) {
    DisposePageKind(*page);
  } else {
    engine.Destroy(before);
  }
  PreGameView = {};
}

void GameControl::InitCurentScene(rw::TableRef Para) {
  PageInterface* page = PageOf(gameObject()->engine().Resolve(CurGameView));
  if (!page) return;
  if (!InitPageKind(*page, this, GAME_STATE, std::move(Para))) {
    if (GameData::IsDebug) rw::LogDebug("pages", "Page Not Exits");
    // The qualified call runs PageInterface's own Dispose even if the page's class overrides it.
    page->PageInterface::Dispose();
  }
}

void GameControl::CheckServiceData() {
  if (DelayTimer) {
    DelayTimer->ClearInterval();
    DelayTimer->Dispose();
    DelayTimer = nullptr;
  }
  GameData::RequestWorldData();
  if (GameData::needUpdateOnline && GameData::GameInterface) {
    // The listener is added before the request, so an answer sent during UpdateOnlineConfig itself
    // is not missed.
    GameData::GameInterface->addEventListener(
        "Event_UpdateComplete",
        DataEventHandlerFunction(this, &GameControl::UpdateVellOnlineComplete));
    GameData::GameInterface->UpdateOnlineConfig();
  }
}

void GameControl::UpdateVellOnlineComplete(CEvent& C_data) {
  const UpdateEvent* update = C_data.data_as<UpdateEvent>();
  if (!update || update->state != "success") return;
  if (GameData::IAd_Show == 1 && GameData::IAd_Unit.size() > 10 && UpdateEventTimer)
    UpdateEventTimer->ClearInterval();
}

void GameControl::OnApplicationFocus(bool focusStatus) {
  if (!focusStatus) SavePendingScore();
}

void GameControl::OnApplicationQuit() {
  SavePendingScore();
}

// A negative levelMode_Index becomes a huge value in the cast, fails the range test and counts as
// nothing pending. GemChange alone is still enough to save.
void GameControl::SavePendingScore() {
  const auto mode = static_cast<std::size_t>(GameData::levelMode_Index);
  const bool pending =
      mode < GameData::CanSubmitToServer.size() && GameData::CanSubmitToServer[mode];
  if (GameConfig::GemChange || pending) GameData::SaveDataToServer();
}

PageInterface* GameControl::CurrentPage() const {
  return PageOf(gameObject()->engine().Resolve(CurGameView));
}

bool GameControl::IsSliding() const {
  return gameObject()->engine().Resolve(PreGameView) != nullptr;
}

// A page being destroyed may still be listed as a child, so it is left out. During a slide the old
// and the new page both count, giving 2.
int GameControl::LivePageCount() const {
  int count = 0;
  for (rw::GameObject* child : gameObject()->children())
    if (!child->IsDestroying() && child->GetBehaviour<PageInterface>()) ++count;
  return count;
}

void GameControl::OnStartAdapters() {
  if (CameraObject) CameraObject->init();
  if (FlowAdsObject) FlowAdsObject->Init();
}

// A scene without a CameraObject falls back to the engine's main camera, which may be missing too,
// so callers must test for null as MoveScene and ChangeScene do.
rw::GameObject* GameControl::CameraSceneObject() const {
  return CameraObject ? CameraObject->gameObject() : gameObject()->engine().main_camera();
}

void GameControl::HideBanner() {
  if (FlowAdsObject) FlowAdsObject->HideFlowAds();
}
