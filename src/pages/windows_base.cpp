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

// The in-animation (out false) or the out-animation of IOType 1 to 4 into
// p; false for any other IOType, which has none. Type 1 scales to or from
// zero; the others move along x (2) or y (3, 4).
bool WindowTween(int io_type, bool out, rw::TweenParams& p) {
  const rw::Ease back = out ? rw::Ease::InBack : rw::Ease::OutBack;
  switch (io_type) {
    case 1:
      p.Axes({0, 0, 0});
      p.time = 0.4f;
      p.ease = back;
      return true;
    case 2:
      p.x = out ? -GameConfig::Game_Width : GameConfig::Game_Width;
      p.time = out ? 0.4f : 0.5f;
      p.ease = back;
      break;
    case 3:
    case 4:
      p.y = io_type == 3 ? -GameConfig::Game_Height : GameConfig::Game_Height;
      p.time = out ? 0.8f : 0.5f;
      break;
    default:
      return false;
  }
  // Moves leave after a short pause; the scale does not.
  if (out) p.delay = 0.1f;
  return true;
}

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
  if (WindowTween(IOType, false, in)) {
    if (IOType == 1) {
      rw::ScaleFrom(object, in);
    } else {
      rw::MoveFrom(object, in);
    }
  }
  return true;
}

void WindowsBase::Hide(const std::string& Type) {
  rw::GameObject* object = gameObject();
  rw::TweenParams out;
  out.oncomplete = "WindowsOut";
  out.oncompleteparams = rw::Value(Type);
  if (WindowTween(IOType, true, out)) {
    if (IOType == 1) {
      rw::ScaleTo(object, out);
    } else {
      rw::MoveTo(object, out);
    }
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
