#include "pages/windows_base.h"

#include <algorithm>

#include "data/game_config.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "stage/screen_adaptation.h"

std::vector<int> WindowsBase::Ids;
std::vector<int> WindowsBase::WinsPool;

namespace {

std::vector<int> AllIds() {
  std::vector<int> ids;
  for (int i = 0; i < WindowsBase::kRegistryIds; ++i) ids.push_back(i);
  return ids;
}

// The registry starts full; Ids is filled on first use so that the class
// works before any ResetStatics.
struct RegistryInit {
  RegistryInit() { WindowsBase::Ids = AllIds(); }
} registry_init;

}  // namespace

void WindowsBase::ResetStatics() {
  Ids = AllIds();
  WinsPool.clear();
}

bool WindowsBase::Contain(int w_id) {
  return std::find(WinsPool.begin(), WinsPool.end(), w_id) != WinsPool.end();
}

WindowsBase::WindowsBase() {
  OnMessage("WindowsIn", [this](const rw::Value&) {
    if (windows_in_) windows_in_();
  });
  OnMessage("WindowsOut", [this](const rw::Value& v) {
    if (windows_out_) windows_out_(v.AsString());
  });
}

bool WindowsBase::init() {
  rw::GameObject* object = gameObject();
  if (Id < kRegistryIds) {
    if (Ids.empty()) {
      rw::LogError("pages", "no free window identifier: window not opened");
      return false;
    }
    const int index = object->engine().RandomRange(0, static_cast<int>(Ids.size()));
    Id = Ids[static_cast<std::size_t>(index)];
    Ids.erase(Ids.begin() + index);
  }
  WinsPool.push_back(Id);
  open_ = true;
  MoveBy(object, IOType == 3 ? ScreenAdaptation::clip_height * 2 : ScreenAdaptation::clip_height);

  rw::TweenParams in;
  in.oncomplete = "WindowsIn";
  switch (IOType) {
    case 1:
      in.Axes({0, 0, 0});
      in.time = 0.4f;
      in.ease = rw::Ease::OutBack;
      rw::ScaleFrom(object, in);
      break;
    case 2:
      in.x = GameConfig::Game_Width;
      in.time = 0.5f;
      in.ease = rw::Ease::OutBack;
      rw::MoveFrom(object, in);
      break;
    case 3:
      in.y = -GameConfig::Game_Height;
      in.time = 0.5f;
      rw::MoveFrom(object, in);
      break;
    case 4:
      in.y = GameConfig::Game_Height;
      in.time = 0.5f;
      rw::MoveFrom(object, in);
      break;
    default:
      break;
  }
  return true;
}

void WindowsBase::Hide(const std::string& Type) {
  rw::GameObject* object = gameObject();
  rw::TweenParams out;
  out.oncomplete = "WindowsOut";
  out.oncompleteparams = rw::Value(Type);
  switch (IOType) {
    case 1:
      out.Axes({0, 0, 0});
      out.time = 0.4f;
      out.ease = rw::Ease::InBack;
      rw::ScaleTo(object, out);
      break;
    case 2:
      out.x = -GameConfig::Game_Width;
      out.time = 0.4f;
      out.delay = 0.1f;
      out.ease = rw::Ease::InBack;
      rw::MoveTo(object, out);
      break;
    case 3:
      out.y = -GameConfig::Game_Height;
      out.time = 0.8f;
      out.delay = 0.1f;
      rw::MoveTo(object, out);
      break;
    case 4:
      out.y = GameConfig::Game_Height;
      out.time = 0.8f;
      out.delay = 0.1f;
      rw::MoveTo(object, out);
      break;
    default:
      break;
  }
}

void WindowsBase::Release() {
  if (!open_) return;
  open_ = false;
  if (Id < kRegistryIds && std::find(Ids.begin(), Ids.end(), Id) == Ids.end()) Ids.push_back(Id);
  auto it = std::find(WinsPool.begin(), WinsPool.end(), Id);
  if (it != WinsPool.end()) WinsPool.erase(it);
}

void WindowsBase::Dispose() {
  Release();
  Game = nullptr;
  AdapteInterface::Dispose();
}

void WindowsBase::OnDestroy() {
  Release();
  clearEvents();
}
