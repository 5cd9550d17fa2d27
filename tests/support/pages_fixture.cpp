/*
 * Builds a small game scene in the fixture's constructor and takes its global hooks down again in
 * the destructor. The order matters: services and static state come first, then the templates,
 * then the camera and sound objects that MakeController() hands to the controller. TestPage stands
 * behind four page names and writes its start and end to a journal the fixture lends it.
 */
#include "support/pages_fixture.h"

#include "support/game_textures.h"

#include "bridge/bridge_templates.h"
#include "data/uhttp.h"
#include "pages/page_kinds.h"
#include "pages/window_templates.h"
#include "pages/windows_base.h"
#include "platform/desktop/http_curl.h"
#include "platform/services.h"
#include "sound/sound_base.h"
#include "stage/coordinate_system.h"
#include "stage/interval_timer.h"
#include "stage/screen_adaptation.h"

std::vector<std::string>* TestPage::journal = nullptr;

void TestPage::OnInit(GameControl* game, int index, rw::TableRef Para) {
  // A repeated call leaves the count, the parameters and the journal alone while init is set.
  if (init) return;
  init = true;
  // One class serves all four templates, so the object's name tells the pages apart in the
  // journal.
  PageName = gameObject()->name();
  PageInterface::OnInit(game, index);
  para = std::move(Para);
  ++init_count;
  if (journal) journal->push_back("init " + PageName);
}

void TestPage::Dispose() {
  if (journal) journal->push_back("dispose " + PageName);
  PageInterface::Dispose();
}

namespace rw::test {

PagesTest::PagesTest() {
  files = std::make_unique<FileStore>(dir.path + "/data", dir.path + "/assets");
  files->EnsureDataDir();
  // One-second limits make a stalled transfer fail well inside the 20 seconds RunUntil() allows.
  HttpLimits limits;
  limits.connect_timeout_seconds = 1;
  limits.transfer_timeout_seconds = 1;
  http = std::make_unique<CurlHttpClient>(limits);
  GetServices().files = files.get();
  GetServices().http = http.get();
  engine.AddFrameService(http.get());
  // Static state outlives a test, so what an earlier test in the process left is cleared before
  // any object of this one exists.
  GameControl::ResetStatics();
  PageInterface::ResetStatics();
  WindowsBase::ResetStatics();
  IntervalTimer::ResetStatics();
  CoordinateSystem::ResetStatics();
  ScreenAdaptation::ResetStatics();
  UHttp::ResetStatics();
  ResetPageKinds();
  AddPageKind<TestPage>();
  TestPage::journal = &journal;
  RegisterBridgeTemplates(engine.templates());
  rw::test::AddGameTextures(engine);
  RegisterWindowTemplates(engine);
  for (const char* name : {"MenuPage", "MainPage", "OverPage", "HighPage"}) {
    // name points to a string literal, so the stored lambda may keep the pointer after the loop
    // ends.
    engine.templates().Register(name, [name](Engine& e, GameObject* parent) {
      GameObject* o = e.CreateObject(name, parent);
      o->AddBehaviour<TestPage>();
      return o;
    });
  }
  GameObject* camera = engine.CreateObject("Main Camera");
  camera->AddCamera();
  camera->SetPosition({0, 0, -10});
  engine.SetMainCamera(camera);
  camera->AddBehaviour<ScreenAdaptation>();
  sound = engine.CreateObject("Sound")->AddBehaviour<SoundManage>();
  UseGameClips(*sound);
}

PagesTest::~PagesTest() {
  // http is destroyed right after this body, so the engine and the services must drop their
  // pointers to it here.
  engine.RemoveFrameService(http.get());
  GetServices().http = nullptr;
  GetServices().files = nullptr;
  TestPage::journal = nullptr;
  ResetPageKinds();
  WindowsBase::ResetStatics();
}

GameControl* PagesTest::MakeController() {
  GameObject* o = engine.CreateObject("GameControl");
  control = o->AddBehaviour<GameControl>();
  // Wired by hand before the first frame, in which the controller starts.
  control->Sound = sound;
  control->CameraObject = engine.main_camera()->GetBehaviour<ScreenAdaptation>();
  return control;
}

// Looks at direct children only, and gives an empty list before MakeController() has run.
std::vector<TestPage*> PagesTest::LivePages() const {
  std::vector<TestPage*> pages;
  if (!control) return pages;
  for (GameObject* child : control->gameObject()->children())
    if (auto* p = child->GetBehaviour<TestPage>()) pages.push_back(p);
  return pages;
}

}  // namespace rw::test
