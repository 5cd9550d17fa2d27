#include "scenes.h"

#include <valgrind/callgrind.h>

#include <variant>

#include "data/game_config.h"
#include "data/game_data.h"
#include "data/level_config.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "pages/page_interface.h"
#include "platform/backend.h"
#include "platform/host.h"
#include "platform/services.h"
#include "play/human.h"
#include "pages/main_page.h"
#include "play/sandbox.h"
#include "stage/coordinate_system.h"
#include "stage/game_button.h"
#include "stage/screen_adaptation.h"

namespace bench {
namespace {

// 20 areas spread over three segments, as in play: floors, blocks, bars.
struct AreaBox {
  float left, top, w, h;  // design units
};
const AreaBox kAreas[20] = {
    {0, 420, 800, 60},    {360, 330, 140, 40},  {80, 30, 640, 24},    {680, 200, 40, 220},
    {800, 430, 300, 50},  {1150, 300, 60, 180}, {1250, 60, 400, 30},  {1300, 380, 120, 20},
    {1500, 250, 80, 80},  {1650, 420, 300, 60}, {2000, 440, 400, 40}, {2050, 120, 200, 30},
    {2300, 320, 60, 60},  {2450, 50, 300, 20},  {2500, 400, 200, 80}, {2800, 420, 400, 60},
    {2900, 200, 50, 200}, {3050, 100, 250, 25}, {3250, 350, 100, 30}, {3400, 430, 600, 50},
};

constexpr float kBox2DScale = 1.0f / 30;  // metres per design unit

rw::AppOptions SessionOptions(const std::string& data_dir, std::uint64_t seed) {
  rw::AppOptions o;
  o.headless = true;
  o.seed = seed;
  o.data_dir = data_dir;
  return o;
}

}  // namespace

FigureScene::FigureScene() {
  ScreenAdaptation::ResetStatics();
  CoordinateSystem::ResetStatics();
  RegisterFigureTemplates(engine_);
  MakeSandboxCamera(engine_);
  rw::GameObject* page = engine_.CreateObject("page");
  for (const AreaBox& a : kAreas) {
    rw::GameObject* o = engine_.CreateObject("area", page);
    o->SetLocalPosition({CoordinateSystem::FlashXToWorldX(a.left + a.w / 2) / 100,
                         CoordinateSystem::FlashYToWorldY(a.top + a.h / 2) / 100, 0});
    o->AddCollider2D(rw::Collider2D{rw::BoxShape{{a.w / 100, a.h / 100}, {}}});
    areas_.push_back(o->ref());
  }
  human_ = engine_.Instantiate("Human", page)->GetBehaviour<Human>();
  human_->init();
  human_->trans(Vec(200, 200));
  Human::xmouse = 330;
  Human::ymouse = 40;
}

void FigureScene::Step() {
  human_->hitTest(nullptr, &areas_);
  human_->update();
  if ((++steps_ & 255) == 0) {
    // Keep it swinging and walking among the areas: a shot now and then,
    // and back to the start when it has wandered off.
    human_->fire();
    const Vec& head = human_->pts[0];
    if (head.x > 3800 || head.x < 0 || head.y > 480 || head.y < 0)
      human_->trans(Vec(200 - head.x, 190 - head.y));
  }
}

float FigureScene::HeadX() const {
  return human_->pts[0].x;
}

Box2DScene::Box2DScene() {
  world_.SetAllowSleeping(false);  // a resting ragdoll would otherwise cost nothing
  for (const AreaBox& a : kAreas) {
    b2BodyDef def;
    def.position.Set((a.left + a.w / 2) * kBox2DScale, (a.top + a.h / 2) * kBox2DScale);
    b2Body* body = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(a.w / 2 * kBox2DScale, a.h / 2 * kBox2DScale);
    body->CreateFixture(&box, 0);
  }
  auto dynamic = [&](float x, float y) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set((200 + x) * kBox2DScale, (200 + y) * kBox2DScale);
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 2 * kBox2DScale;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.filter.groupIndex = -1;  // the figure's parts do not collide with each other
    body->CreateFixture(&fixture);
    return body;
  };
  auto join = [&](b2Body* a, b2Body* b) {
    b2DistanceJointDef def;
    def.Initialize(a, b, a->GetPosition(), b->GetPosition());
    world_.CreateJoint(&def);
  };
  const float points[11][2] = {{0, -10}, {0, -4},  {0, 16}, {-16, 0}, {16, 0}, {-4, 36},
                               {4, 36},  {-32, 0}, {32, 0}, {-4, 56}, {4, 56}};
  for (int i = 0; i < 11; ++i) parts_[i] = dynamic(points[i][0], points[i][1]);
  const int links[10][2] = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5},
                            {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}};
  for (const auto& l : links) join(parts_[l[0]], parts_[l[1]]);
  for (int hand : {7, 8}) {
    b2Body* previous = parts_[hand];
    for (int i = 1; i <= 10; ++i) {
      b2Body* p = dynamic(points[hand][0], points[hand][1] + static_cast<float>(i) * 2);
      join(previous, p);
      previous = p;
    }
  }
}

void Box2DScene::Step() {
  world_.Step(1.0f / 60, 8, 3);
  if ((++steps_ & 1023) == 0) {
    // Back to the start when it has fallen off, as the figure is.
    const b2Vec2 head = parts_[0]->GetPosition();
    if (head.y / kBox2DScale > 480 || head.y < 0) {
      const b2Vec2 shift(200 * kBox2DScale - head.x, 190 * kBox2DScale - head.y);
      for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetTransform(b->GetPosition() + shift, 0);
    }
  }
}

GameSession::GameSession(const std::string& data_dir, std::uint64_t seed)
    : options_(SessionOptions(data_dir, seed)),
      audio_(rw::BuildBackend().OpenAudioDevice(true), false),
      services_(options_, rw::BuildBackend()),
      engine_(rw::EngineOptions{seed, rw::ScreenSize{options_.width, options_.height}}),
      bot_state_(seed * 0x9E3779B97F4A7C15ull + 1) {
  // Class-wide data as in a fresh process (a session may follow another).
  GameData::ResetStatics();
  GameConfig::ResetStatics();
  LevelConfig::ResetStatics();
  services_.Attach(engine_);
  BuildGameScene(engine_, options_);
}

GameSession::~GameSession() {
  engine_.NotifyQuit();
  services_.Detach(engine_);
}

std::size_t GameSession::recorded_sounds() {
  auto* device = dynamic_cast<rw::RecordingAudioDevice*>(&audio_.device());
  return device ? device->events().size() : 0;
}

std::size_t GameSession::recorded_commands() const {
  const rw::NativeHost* host = rw::GetServices().host;
  return host ? host->sent().size() : 0;
}

MainPage* GameSession::PlayPage() const {
  GameControl* control = SceneController(const_cast<rw::Engine&>(engine_));
  auto* page = control ? dynamic_cast<MainPage*>(control->CurrentPage()) : nullptr;
  return page && page->human ? page : nullptr;
}

bool GameSession::RunUntilPlaying(int limit) {
  for (int i = 0; i < limit; ++i) {
    if (PlayPage()) return true;
    Frame();
  }
  return PlayPage() != nullptr;
}

void GameSession::Frame(bool collect) {
  Bot();
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  engine_.RunFrame(1.0 / 60);
  if (collect) CALLGRIND_TOGGLE_COLLECT;
  const bool playing = PlayPage() != nullptr;
  if (was_playing_ && !playing) ++runs_ended_;
  was_playing_ = playing;
}

bool GameSession::PressButton(const char* name) {
  GameControl* control = SceneController(engine_);
  PageInterface* page = control ? control->CurrentPage() : nullptr;
  rw::GameObject* object = page ? page->gameObject()->FindDescendant(name) : nullptr;
  if (!object || !object->GetBehaviour<GameButton>() || !object->activeInHierarchy()) return false;
  rw::Vec2 offset;
  if (const rw::Collider2D* c = object->collider2d())
    std::visit([&](const auto& shape) { offset = shape.offset; }, c->shape);
  else if (const rw::BoxCollider3D* c3 = object->collider3d())
    offset = c3->offset;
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
    return static_cast<float>((bot_state_ * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
  };
  if (release_in_ >= 0 && release_in_-- == 0) {
    engine_.QueueInput({rw::InputKind::Up, tap_x_, tap_y_});
    return;
  }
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
    GameControl* control = SceneController(engine_);
    PageInterface* page = control ? control->CurrentPage() : nullptr;
    wait_frames_ = 20;
    if (!page || !page->init || control->IsSliding()) return;
    if (!PressButton("Play") && !PressButton("Go")) return;
  }
  engine_.QueueInput({rw::InputKind::Down, tap_x_, tap_y_});
  release_in_ = 3;
}

}  // namespace bench
