/*
 * Sets up a small playable scene and runs its figure. BuildSandbox makes the camera, then the
 * page, whose OnInit registers the templates, lays out the areas, makes the figure and starts the
 * game step. DrawsUpdate then moves the figure and fires, while draw and LateUpdate pass the
 * drawing calls on to it. The figure pointer is null if its template made none and after Dispose,
 * so the methods that use it check first.
 */
#include "play/sandbox.h"

#include <cmath>

#include "stage/coordinate_system.h"
#include "stage/screen_adaptation.h"

namespace {

// A round head: black outline, light face, two eyes; 32 x 32 RGBA.
rw::Image HeadImage() {
  constexpr int kSize = 32;
  rw::Image image{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4, 0)};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Measured from the pixel's centre, so the image is symmetric: columns 0 and 31 give -15.5
      // and 15.5.
      const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
      const float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
      // Folding dx with fabs draws both eyes at once. Each covers 4 x 4 pixels: dx from 3.5 to 6.5
      // on either side, dy from -3.5 to -0.5.
      const bool eye = std::fabs(dy + 2) < 2.5f && std::fabs(std::fabs(dx) - 5) < 2.0f;
      std::uint8_t shade = 0;
      std::uint8_t alpha = 0;
      // Beyond 15.5 pixels the image stays transparent; from there in to 12.5 lies the black
      // outline.
      if (d <= 15.5f) {
        alpha = 255;
        shade = (d > 12.5f || eye) ? 0 : 250;
      }
      p[0] = p[1] = p[2] = shade;
      p[3] = alpha;
    }
  return image;
}

// A design rectangle (left, top, width, height) as a collision area with
// a flat grey sprite.
rw::GameObject* Area(rw::Engine& engine, rw::GameObject* parent, float left, float top, float w,
                     float h) {
  rw::GameObject* o = engine.CreateObject("area", parent);
  // Objects are placed by their centre: the floor (0, 420, 800, 60) is centred at design (400,
  // 450) and measures 8 x 0.6 world units.
  o->SetLocalPosition({CoordinateSystem::FlashXToWorldX(left + w / 2) / 100,
                       CoordinateSystem::FlashYToWorldY(top + h / 2) / 100, 0});
  rw::SpriteRenderer& r = o->AddRenderer();
  r.size = {w / 100, h / 100};
  r.color = {0.35f, 0.38f, 0.42f, 1};
  r.sorting_layer = "Scene";
  o->AddCollider2D(rw::Collider2D{rw::BoxShape{{w / 100, h / 100}, {}}});
  return o;
}

}  // namespace

void RegisterFigureTemplates(rw::Engine& engine) {
  rw::TemplateRegistry& t = engine.templates();
  // Every registration is guarded, so a second call on the same engine adds nothing. The texture
  // comes first because the Head template looks it up by name when it builds.
  if (!engine.textures().Find("head")) engine.textures().Add(HeadImage(), "head");
  if (!t.Has("Head"))
    t.Register("Head", [](rw::Engine& e, rw::GameObject* parent) {
      rw::GameObject* o = e.CreateObject("Head", parent);
      rw::SpriteRenderer& r = o->AddRenderer();
      r.texture = e.textures().Find("head");
      r.size = {0.18f, 0.18f};
      r.sorting_layer = "Figure";
      return o;
    });
  if (!t.Has("Body2"))
    t.Register("Body2", [](rw::Engine& e, rw::GameObject* parent) {
      rw::GameObject* o = e.CreateObject("Body2", parent);
      o->AddBehaviour<Body2>()->Body_link = {"Head"};
      return o;
    });
  if (!t.Has("Wire")) rw::RegisterBehaviourTemplate<Wire>(t, "Wire");
  if (!t.Has("Human")) rw::RegisterBehaviourTemplate<Human>(t, "Human");
}

rw::GameObject* MakeSandboxCamera(rw::Engine& engine) {
  rw::GameObject* cam = engine.CreateObject("Main Camera");
  rw::Camera& c = cam->AddCamera();
  c.background = {0.62f, 0.78f, 0.9f, 1};
  cam->SetLocalPosition({0, 0, -10});
  // Line::NearClip reads the main camera on the first draw and keeps the result, so the camera is
  // made before the page.
  engine.SetMainCamera(cam);
  cam->AddBehaviour<ScreenAdaptation>()->init();
  return cam;
}

SceneObjectList BuildSandboxLayout(rw::Engine& engine, rw::GameObject* parent) {
  SceneObjectList areas;
  // A braced list is evaluated left to right, so the areas are made and listed in the order
  // written. The post spans y 200 to 420 and so stands on the floor's top edge.
  for (rw::GameObject* o :
       {Area(engine, parent, 0, 420, 800, 60), Area(engine, parent, 360, 330, 140, 40),
        Area(engine, parent, 80, 30, 640, 24), Area(engine, parent, 680, 200, 40, 220)})
    areas.push_back(o->ref());
  return areas;
}

void SandboxPage::OnInit() {
  rw::Engine& engine = gameObject()->engine();
  // The "Human" template must exist before Instantiate asks for it below.
  RegisterFigureTemplates(engine);
  ScreenAdaptation::AddPageKind<SandboxPage>();
  ScreenAdaptation::Page = this;
  areas = BuildSandboxLayout(engine, gameObject());
  rw::GameObject* o = engine.Instantiate("Human", gameObject());
  human = o ? o->GetBehaviour<Human>() : nullptr;
  if (human) {
    human->init();
    human->trans(Vec(200, 200));
  }
  ScreenAdaptation::CanDraw = true;
  // This name and the one given to OnMessage must stay the same, or the step would not reach its
  // handler.
  onEnterFrame("DrawsUpdate", nullptr);
  OnMessage("DrawsUpdate", [this](const rw::Value&) { DrawsUpdate(); });
}

void SandboxPage::DrawsUpdate() {
  // While CanDraw is false the whole step is skipped, and updates does not count it.
  if (!human || !ScreenAdaptation::CanDraw) return;
  ++updates;
  human->hitTest(nullptr, &areas);
  human->update();
  // State 0 is a released touch. Setting it to 1 uses it up, so one release fires one rope instead
  // of one at every step. The shot follows the figure's update, the order a replay keeps too.
  if (MouseState() == 0) {
    MouseState(1);
    human->FireAtPointer(gameObject()->engine());
  }
}

void SandboxPage::LateUpdate() {
  if (human) human->draw2();
}

void SandboxPage::draw() {
  if (human) human->draw();
}

void SandboxPage::Dispose() {
  // The shared pointer is cleared only if it still names this page, so another page that has taken
  // over stays set.
  if (ScreenAdaptation::Page.get() == this) ScreenAdaptation::Page = nullptr;
  if (human) human->Dispose();
  human = nullptr;
  AdapteInterface::Dispose();
}

SandboxPage* BuildSandbox(rw::Engine& engine) {
  MakeSandboxCamera(engine);
  SandboxPage* page = engine.CreateObject("SandboxPage")->AddBehaviour<SandboxPage>();
  page->OnInit();
  return page;
}
