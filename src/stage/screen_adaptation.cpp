#include "stage/screen_adaptation.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/static_defaults.h"
#include "stage/coordinate_system.h"

float ScreenAdaptation::width = 800;
float ScreenAdaptation::height = 480;
float ScreenAdaptation::clip_width = 0;
float ScreenAdaptation::clip_height = 0;
float ScreenAdaptation::maxRatio = 0.6f;
float ScreenAdaptation::side_width = 0;
PageSlot ScreenAdaptation::Page;
bool ScreenAdaptation::CanDraw = false;

const rw::StaticDefaults kStartValues(ScreenAdaptation::width, ScreenAdaptation::height,
                                      ScreenAdaptation::clip_width, ScreenAdaptation::clip_height,
                                      ScreenAdaptation::maxRatio, ScreenAdaptation::side_width,
                                      ScreenAdaptation::Page, ScreenAdaptation::CanDraw);

PageSlot& PageSlot::operator=(AdapteInterface* page) {
  page_ = page;
  object_ = page && page->gameObject() ? rw::ObjectRef(page->gameObject()) : rw::ObjectRef();
  return *this;
}

AdapteInterface* PageSlot::get() const {
  if (!page_) return nullptr;
  // A page on a scene object lives exactly as long as that object.
  if (!object_.IsNone() && !object_.get()) return nullptr;
  return page_;
}

void ScreenAdaptation::ResetStatics() {
  kStartValues.Restore();
}

std::vector<ScreenAdaptation::PageDrawer>& ScreenAdaptation::Drawers() {
  static std::vector<PageDrawer> drawers;
  return drawers;
}

// A second registration of the same kind is ignored, since each T has one drawer function.
void ScreenAdaptation::AddPageDrawer(PageDrawer drawer) {
  for (PageDrawer d : Drawers())
    if (d == drawer) return;
  Drawers().push_back(drawer);
}

void ScreenAdaptation::init() {
  Adaptation();
}

void ScreenAdaptation::Adaptation() {
  rw::GameObject* object = gameObject();
  if (!Fit()) return;
  rw::Camera* camera = object->camera();
  const rw::ScreenSize screen = object->engine().screen();
  const float r = static_cast<float>(screen.height) / static_cast<float>(screen.width);
  if (height / width >= r || Portrait(object->engine())) return;
  // A taller screen: the visible width, and the camera moved by half of
  // what it cuts off (which is next to nothing: ClipW is the stage width
  // up to rounding).
  float ClipW;
  if (r > maxRatio) {
    ClipW = height / maxRatio;
  } else {
    ClipW = height * static_cast<float>(screen.width) / static_cast<float>(screen.height);
  }
  camera->aspect = ClipW / height;
  clip_width = (width - ClipW) * 0.5f / 100;
  CoordinateSystem::Reinit(static_cast<float>(static_cast<int>(ClipW)), height);
  rw::Vec3 p = object->position();
  p.x -= clip_width;
  object->SetPosition(p);
}

bool ScreenAdaptation::Fit() {
  rw::GameObject* object = gameObject();
  rw::Camera* camera = object ? object->camera() : nullptr;
  if (!camera) return false;
  const rw::ScreenSize screen = object->engine().screen();
  fitted_ = screen;
  if (screen.width <= 0 || screen.height <= 0) return false;
  const float r = static_cast<float>(screen.height) / static_cast<float>(screen.width);
  camera->rect_x = camera->rect_y = 0;
  camera->rect_w = camera->rect_h = 1;
  camera->orthographic_size = height / 100 * 0.5f;
  side_width = 0;
  if (Portrait(object->engine())) {
    // Held upright: the game waits under a picture asking to turn the
    // phone (pages/turn_phone.h), which the whole screen shows: the stage's
    // width across it, the world above and below.
    camera->aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    camera->orthographic_size = width / camera->aspect / 100 * 0.5f;
    return true;
  }
  if (height / width >= r) {
    // As wide as 5:3 or wider: the stage fills the height and the world
    // goes on beside it, up to 21:9; past that, bars left and right.
    const float screen_aspect =
        static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const float aspect = std::min(screen_aspect, kWidestAspect);
    camera->aspect = aspect;
    if (aspect < screen_aspect) {
      camera->rect_w = aspect / screen_aspect;
      camera->rect_x = (1 - camera->rect_w) * 0.5f;
    }
    side_width = std::max(0.0f, (height * aspect - width) * 0.5f);
    return true;
  }
  // Taller than 5:3: the stage fills the width, bars above and below.
  camera->orthographic_size = height / 100 * 0.5f;
  camera->aspect = height / maxRatio / height;
  camera->rect_h = height / width / r;
  camera->rect_y = (1 - camera->rect_h) * 0.5f;
  return true;
}

bool ScreenAdaptation::Portrait(const rw::Engine& engine) {
  return engine.screen().height > engine.screen().width;
}

void ScreenAdaptation::LateUpdate() {
  rw::GameObject* object = gameObject();
  if (!object || !object->camera()) return;
  const rw::ScreenSize screen = object->engine().screen();
  if (screen.width != fitted_.width || screen.height != fitted_.height) Fit();
}

const rw::Material& ScreenAdaptation::lineMaterial() {
  if (!_lineMaterial) {
    _lineMaterial.emplace(rw::FindShader("Lines/Colored Blended2"));
    _lineMaterial->name = "line_draw";
  }
  return *_lineMaterial;
}

void ScreenAdaptation::OnPostRender() {
  AdapteInterface* page = Page.get();
  if (!CanDraw || !page) return;
  rw::Immediate& gl = rw::Engine::Current().immediate();
  gl.SetPass(lineMaterial(), 0);
  gl.PushMatrix();
  // Popped however the page's drawing ends, a thrown failure included.
  struct PopOnExit {
    rw::Immediate& gl;
    ~PopOnExit() { gl.PopMatrix(); }
  } pop{gl};
  // The first drawer that knows the page ends the search, so it is drawn once.
  for (PageDrawer d : Drawers())
    if (d(*page)) break;
}
