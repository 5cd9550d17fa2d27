/*
 * Fits the scene's camera to the screen and, after each render, lets one page draw its lines.
 * Adaptation() compares the screen's ratio with the design stage and sets the shared sizes that
 * other stage code reads. OnPostRender() opens the line pass and offers the page held in Page to
 * the registered drawers in turn. Page and CanDraw gate that pass, and ResetStatics() puts all the
 * shared statics back.
 */
#include "stage/screen_adaptation.h"

#include "engine/engine.h"
#include "engine/static_defaults.h"
#include "stage/coordinate_system.h"

float ScreenAdaptation::width = 800;
float ScreenAdaptation::height = 480;
float ScreenAdaptation::clip_width = 0;
float ScreenAdaptation::clip_height = 0;
float ScreenAdaptation::maxRatio = 0.6f;
PageSlot ScreenAdaptation::Page;
bool ScreenAdaptation::CanDraw = false;

// Must follow the definitions above: objects in one source file are initialised in order.
const rw::StaticDefaults kStartValues(ScreenAdaptation::width, ScreenAdaptation::height,
                                      ScreenAdaptation::clip_width, ScreenAdaptation::clip_height,
                                      ScreenAdaptation::maxRatio, ScreenAdaptation::Page,
                                      ScreenAdaptation::CanDraw);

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
  rw::Camera* camera = object ? object->camera() : nullptr;
  if (!camera) return;
  const rw::ScreenSize screen = object->engine().screen();
  const float r = static_cast<float>(screen.height) / static_cast<float>(screen.width);
  // A 1920 x 1080 screen gives r = 0.5625, not above 480 / 800 = 0.6, so only the aspect is set.
  if (height / width >= r) {
    camera->aspect = width / height;
    return;
  }
  float ClipW;
  if (r > maxRatio) {
    ClipW = height / maxRatio;
  } else {
    ClipW = height * static_cast<float>(screen.width) / static_cast<float>(screen.height);
  }
  // Half the visible height at 100 stage units per world unit: 480 / 100 * 0.5 = 2.4.
  camera->orthographic_size = height / 100 * 0.5f;
  camera->aspect = ClipW / height;
  clip_width = (width - ClipW) * 0.5f / 100;
  CoordinateSystem::Reinit(static_cast<float>(static_cast<int>(ClipW)), height);
  rw::Vec3 p = object->position();
  p.x -= clip_width;
  object->SetPosition(p);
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
