/*
 * Builds and drives the two workloads the benches measure. FigureScene steps bare figures among
 * fixed blocks, putting them back to their start and firing the same shots in every cycle, so each
 * cycle repeats the same swing. GameSession runs the whole game headless: each Frame lets a seeded
 * bot queue its input, runs the engine for a sixtieth of a second and notes when a run has ended.
 * The class-wide data both rely on is reset before either builds its objects.
 */
#include "scenes.h"
#include "bridge/desktop_host.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "data/game_config.h"
#include "data/game_data.h"
#include "data/level_config.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "pages/main_page.h"
#include "pages/page_interface.h"
#include "platform/backend.h"
#include "platform/host.h"
#include "platform/render_software.h"
#include "platform/services.h"
#include "play/human.h"
#include "play/sandbox.h"
#include "stage/coordinate_system.h"
#include "stage/game_button.h"
#include "stage/screen_adaptation.h"
#include "swing.h"

namespace bench {
namespace {

rw::AppOptions SessionOptions(const std::string& data_dir, std::uint64_t seed) {
  rw::AppOptions o;
  o.headless = true;
  o.seed = seed;
  o.data_dir = data_dir;
  // Another assets folder (scripts/bench's segments of many areas).
  if (const char* assets = std::getenv("BENCH_ASSETS")) o.assets_dir = assets;
  return o;
}

}  // namespace

FigureScene::FigureScene(int figures) {
  ScreenAdaptation::ResetStatics();
  CoordinateSystem::ResetStatics();
  RegisterFigureTemplates(engine_);
  MakeSandboxCamera(engine_);
  rw::GameObject* page = engine_.CreateObject("page");
  for (int k = 0; k < figures; ++k) {
    Figure f;
    // Each figure gets its own copy of the blocks, 4000 units further right (figure 2 stands at
    // 8000), and Step shifts its shots by the same dx.
    f.dx = 4000.0f * static_cast<float>(k);
    for (const AreaBox& a : kAreas) {
      rw::GameObject* o = engine_.CreateObject("area", page);
      // The box is centred on its object, so the object goes to the block's middle, not its
      // corner. The division by 100 applies to position and size alike.
      o->SetLocalPosition({CoordinateSystem::FlashXToWorldX(f.dx + a.left + a.w / 2) / 100,
                           CoordinateSystem::FlashYToWorldY(a.top + a.h / 2) / 100, 0});
      o->AddCollider2D(rw::Collider2D{rw::BoxShape{{a.w / 100, a.h / 100}, {}}});
      areas_.push_back(o->ref());
    }
    f.human = engine_.Instantiate("Human", page)->GetBehaviour<Human>();
    f.human->init();
    f.human->trans(Vec(kStartX + f.dx, kStartY));
    // Saved after trans, so these are the placed positions. Respawn walks the three lists in this
    // same order with one running index, so the order and the number of points must stay as they
    // are here.
    for (const VecList* list : {&f.human->pts, &f.human->left_wire->pts, &f.human->right_wire->pts})
      for (const VecPtr& p : *list) f.start.push_back(*p);
    figures_.push_back(std::move(f));
  }
}

void FigureScene::Respawn(Figure& f) {
  // Back to the very first state, at rest: a respawn that kept the falling
  // speed would let the figure gain speed from cycle to cycle.
  Human* human = f.human;
  std::size_t i = 0;
  for (const VecList* list : {&human->pts, &human->left_wire->pts, &human->right_wire->pts})
    for (const VecPtr& p : *list) {
      const Vec& s = f.start[i++];
      p->x = p->px = s.x;
      p->y = p->py = s.y;
      p->vx = p->vy = 0;
    }
  for (Wire* w : {human->left_wire, human->right_wire}) {
    w->hit = w->fired = 0;
    w->size = w->maxsize = 0.1f;
    w->xtarget = w->ytarget = 0;
  }
  human->walk_state = human->on_the_ground = 0;
  human->use_left = true;
}

void FigureScene::Step() {
  // Taken before the increment, so the very first step has c = 0 and also starts with a respawn.
  const int c = static_cast<int>(steps_++ % kSwingCycle);
  for (Figure& f : figures_) {
    if (c == 0) Respawn(f);
    for (const Shot& shot : kShots)
      if (c == shot.step) {
        // The mouse position is shared by all figures, so it is set for this one right before it
        // fires.
        Human::xmouse = shot.x + f.dx;
        Human::ymouse = shot.y;
        f.human->fire();
      }
    // areas_ holds the blocks of every figure, so the cost of a figure's test can grow with the
    // number of figures.
    f.human->hitTest(nullptr, &areas_);
    f.human->update();
  }
}

float FigureScene::HeadX() const {
  return figures_.front().human->pts[0].x;
}

float FigureScene::HeadY() const {
  return figures_.front().human->pts[0].y;
}

void FigureScene::TrackPenetration() {
  // Only the first figure is measured: its dx is 0, so its points are in the blocks' own
  // coordinates.
  for (const VecPtr& p : figures_.front().human->pts)
    max_penetration_ = std::max(max_penetration_, DepthInAreas(p->x, p->y));
}

bool FigureScene::Finite() const {
  for (const Figure& f : figures_)
    for (const VecList* list : {&f.human->pts, &f.human->left_wire->pts, &f.human->right_wire->pts})
      for (const VecPtr& p : *list)
        if (!std::isfinite(p->x) || !std::isfinite(p->y)) return false;
  return true;
}

GameSession::GameSession(const std::string& data_dir, std::uint64_t seed)
    : options_(SessionOptions(data_dir, seed)),
      audio_(rw::BuildBackend().OpenAudioDevice(true), false),
      services_(options_, rw::BuildBackend(), MakeGameHost),
      engine_(rw::EngineOptions{seed, rw::ScreenSize{options_.width, options_.height}}),
      bot_state_(seed * 0x9E3779B97F4A7C15ull + 1) {
  // Class-wide data as in a fresh process (a session may follow another).
  GameData::ResetStatics();
  GameConfig::ResetStatics();
  LevelConfig::ResetStatics();
  services_.Attach(engine_);
  engine_.SetRenderBackend(&quiet_);
  BuildGameScene(engine_, options_);
}

void GameSession::SetDrawing(rw::RenderBackend* backend) {
  engine_.SetRenderBackend(backend ? backend : &quiet_);
}

GameSession::~GameSession() {
  // The engine is told to quit while the services are still attached, and it lets go of the
  // backend last, since quiet_ belongs to this session.
  engine_.NotifyQuit();
  services_.Detach(engine_);
  engine_.SetRenderBackend(nullptr);
}

std::size_t GameSession::recorded_sounds() {
  auto* device = dynamic_cast<rw::RecordingAudioDevice*>(&audio_.device());
  return device ? device->events().size() : 0;
}

std::size_t GameSession::recorded_commands() const {
  const rw::NativeHost* host = rw::GetServices().host;
  return host ? host->sent().size() : 0;
}

GameControl* GameSession::Controller() const {
  // Found once and kept: a search by name goes through every object, which
  // in a world of many areas would weigh on the bench's own frame.
  if (rw::GameObject* o = controller_.get())
    if (auto* control = o->GetBehaviour<GameControl>()) return control;
  GameControl* control = SceneController(const_cast<rw::Engine&>(engine_));
  controller_ = control ? control->gameObject()->ref() : rw::ObjectRef();
  return control;
}

MainPage* GameSession::PlayPage() const {
  GameControl* control = Controller();
  auto* page = control ? dynamic_cast<MainPage*>(control->CurrentPage()) : nullptr;
  return page && page->human ? page : nullptr;
}

bool GameSession::RunUntilPlaying(int limit) {
  // Looks before each frame and once more after the last, so a limit of 0 still reports the
  // present state.
  for (int i = 0; i < limit; ++i) {
    if (PlayPage()) return true;
    Frame();
  }
  return PlayPage() != nullptr;
}

void GameSession::Frame(bool collect) {
  Bot();
  // Collecting is switched around RunFrame alone, which keeps the bot and the page lookups out of
  // the count.
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  engine_.RunFrame(1.0 / 60);
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  const bool playing = PlayPage() != nullptr;
  // Counts the change from playing to not playing, so a run counts once however long the next page
  // stays.
  if (was_playing_ && !playing) ++runs_ended_;
  was_playing_ = playing;
}

// Only aims: it sets the tap point to the button's middle, and Bot queues the touch. Returns
// false, leaving the old point, if the button is missing or inactive.
bool GameSession::PressButton(const char* name) {
  GameControl* control = Controller();
  PageInterface* page = control ? control->CurrentPage() : nullptr;
  rw::GameObject* object = page ? page->gameObject()->FindDescendant(name) : nullptr;
  if (!object || !object->GetBehaviour<GameButton>() || !object->activeInHierarchy()) return false;
  rw::Vec2 offset;
  if (const rw::Collider2D* c = object->collider2d())
    std::visit([&](const auto& shape) { offset = shape.offset; }, c->shape);
  else if (const rw::BoxCollider3D* c3 = object->collider3d())
    offset = c3->offset;
  // The collider may sit off its object's origin, so its offset goes through the object's
  // transform before the change to screen pixels.
  const rw::Vec2 centre = object->WorldTransform().Apply(offset);
  const rw::Vec3 px = engine_.WorldToScreenPoint({centre.x, centre.y, 0});
  tap_x_ = px.x;
  tap_y_ = px.y;
  return true;
}

void GameSession::Bot() {
  auto next = [this] {  // xorshift64*: the bot's own draws leave the game's alone
    bot_state_ ^= bot_state_ >> 12;
    bot_state_ ^= bot_state_ << 25;
    bot_state_ ^= bot_state_ >> 27;
    // The shift by 40 leaves 24 bits, which a float holds exactly; divided by 2^24 they give 0 up
    // to but not including 1.
    return static_cast<float>((bot_state_ * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
  };
  // Set to 3 on the press, it counts 3, 2, 1, 0, so the release comes on the fourth call after it
  // and leaves -1, meaning no touch is down.
  if (release_in_ >= 0 && release_in_-- == 0) {
    engine_.QueueInput({rw::InputKind::Up, tap_x_, tap_y_});
    return;
  }
  // While a touch is down the wait does not count, as the first test already returns. A wait of 15
  // thus means the 15th call after the release.
  if (release_in_ >= 0 || --wait_frames_ > 0) return;
  if (PlayPage()) {
    // Ahead and up, where the bars and ceilings are; now and then anywhere.
    const bool anywhere = next() < 0.15f;
    tap_x_ = anywhere ? next() * 800 : 300 + next() * 500;
    tap_y_ = anywhere ? next() * 480 : next() * 240;
    wait_frames_ = 15 + static_cast<int>(next() * 60);
  } else {
    // "Play" on the game-over page, "Go" on the menu, once the page has
    // come in: a once-click button released before its page is set up
    // stays switched off.
    GameControl* control = Controller();
    PageInterface* page = control ? control->CurrentPage() : nullptr;
    // Set before the checks, so a page that is not ready is tried again 20 calls later rather than
    // on every frame.
    wait_frames_ = 20;
    if (!page || !page->init || control->IsSliding()) return;
    if (!PressButton("Play") && !PressButton("Go")) return;
  }
  engine_.QueueInput({rw::InputKind::Down, tap_x_, tap_y_});
  release_in_ = 3;
}

}  // namespace bench
