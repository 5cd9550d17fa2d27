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
  // Another assets folder (scripts/bench's segments of many areas).
  if (const char* assets = std::getenv("BENCH_ASSETS")) o.assets_dir = assets;
  return o;
}

}  // namespace

// The swing's script, the same for both scenes: steps into the cycle at
// which a rope is fired, and where it is aimed (design units), first from
// the left hand (point 8), then from the right (point 7).
struct Shot {
  int step;
  float x, y;
};
constexpr Shot kShots[2] = {{1, 330, 50}, {60, 560, 50}};
constexpr float kStartX = 200, kStartY = 200;  // where the body's points are laid out from

FigureScene::FigureScene(int figures) {
  ScreenAdaptation::ResetStatics();
  CoordinateSystem::ResetStatics();
  RegisterFigureTemplates(engine_);
  MakeSandboxCamera(engine_);
  rw::GameObject* page = engine_.CreateObject("page");
  for (int k = 0; k < figures; ++k) {
    Figure f;
    f.dx = 4000.0f * static_cast<float>(k);
    for (const AreaBox& a : kAreas) {
      rw::GameObject* o = engine_.CreateObject("area", page);
      o->SetLocalPosition({CoordinateSystem::FlashXToWorldX(f.dx + a.left + a.w / 2) / 100,
                           CoordinateSystem::FlashYToWorldY(a.top + a.h / 2) / 100, 0});
      o->AddCollider2D(rw::Collider2D{rw::BoxShape{{a.w / 100, a.h / 100}, {}}});
      areas_.push_back(o->ref());
    }
    f.human = engine_.Instantiate("Human", page)->GetBehaviour<Human>();
    f.human->init();
    f.human->trans(Vec(kStartX + f.dx, kStartY));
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
  const int c = static_cast<int>(steps_++ % kSwingCycle);
  for (Figure& f : figures_) {
    if (c == 0) Respawn(f);
    for (const Shot& shot : kShots)
      if (c == shot.step) {
        Human::xmouse = shot.x + f.dx;
        Human::ymouse = shot.y;
        f.human->fire();
      }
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
  // A body point is a point: its depth is how far inside a box it is.
  for (const VecPtr& p : figures_.front().human->pts)
    for (const AreaBox& a : kAreas) {
      const float dx = std::min(p->x - a.left, a.left + a.w - p->x);
      const float dy = std::min(p->y - a.top, a.top + a.h - p->y);
      if (dx > 0 && dy > 0) max_penetration_ = std::max(max_penetration_, std::min(dx, dy));
    }
}

bool FigureScene::Finite() const {
  for (const Figure& f : figures_)
    for (const VecList* list : {&f.human->pts, &f.human->left_wire->pts, &f.human->right_wire->pts})
      for (const VecPtr& p : *list)
        if (!std::isfinite(p->x) || !std::isfinite(p->y)) return false;
  return true;
}

namespace {

const float kPoints[11][2] = {{0, -10}, {0, -4},  {0, 16}, {-16, 0}, {16, 0}, {-4, 36},
                              {4, 36},  {-32, 0}, {32, 0}, {-4, 56}, {4, 56}};
const int kLinks[10][2] = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5},
                           {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}};
constexpr float kBodyRadius = 2;     // design units
constexpr float kRopeRest = 2;       // design units between rope links at rest
constexpr float kShortestRope = 16;  // design units from the hand to the anchor
// The figure's gravity: 0.4 design units per step squared at 60 steps a second.
constexpr float kGravity = 0.4f * 60 * 60 * kBox2DScale;

// A rigid distance joint's length: minimum, maximum and length alike, in
// the order the setters' clamps allow.
void SetRigidLength(b2DistanceJoint* j, float length) {
  j->SetLength(length);
  if (length < j->GetMinLength()) {
    j->SetMinLength(length);
    j->SetMaxLength(length);
  } else {
    j->SetMaxLength(length);
    j->SetMinLength(length);
  }
}

b2Vec2 Metres(float x, float y) {
  return {x * kBox2DScale, y * kBox2DScale};
}

// The static body whose box contains the point, as the figure's point query.
class PointQuery : public b2QueryCallback {
 public:
  explicit PointQuery(b2Vec2 p) : p_(p) {}
  bool ReportFixture(b2Fixture* f) override {
    if (f->GetBody()->GetType() != b2_staticBody || !f->TestPoint(p_)) return true;
    body = f->GetBody();
    return false;
  }
  b2Body* body = nullptr;

 private:
  b2Vec2 p_;
};

}  // namespace

Box2DScene::Box2DScene(Box2DSettings settings) : settings_(settings), world_(b2Vec2(0, kGravity)) {
  world_.SetAllowSleeping(settings.sleeping);
  world_.SetContinuousPhysics(settings.continuous);
  for (int i = 0; i < 20; ++i) {
    const AreaBox& a = kAreas[i];
    b2BodyDef def;
    def.position = Metres(a.left + a.w / 2, a.top + a.h / 2);
    boxes_[i] = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(a.w / 2 * kBox2DScale, a.h / 2 * kBox2DScale);
    boxes_[i]->CreateFixture(&box, 0);
  }
  auto dynamic = [&](float x, float y, bool collides) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = Metres(kStartX + x, kStartY + y);
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kBodyRadius * kBox2DScale;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.filter.groupIndex = -1;  // the figure's parts do not collide with each other
    if (collides) {
      body->CreateFixture(&fixture);
    } else {
      // No fixture at all: nothing to find in the broad phase, the same mass.
      b2MassData mass;
      circle.ComputeMass(&mass, 1);
      body->SetMassData(&mass);
    }
    start_.push_back(body->GetPosition());
    return body;
  };
  auto join = [&](b2Body* a, b2Body* b) {
    b2DistanceJointDef def;
    def.Initialize(a, b, a->GetPosition(), b->GetPosition());
    return static_cast<b2DistanceJoint*>(world_.CreateJoint(&def));
  };
  for (int i = 0; i < 11; ++i) parts_[i] = dynamic(kPoints[i][0], kPoints[i][1], true);
  for (const auto& l : kLinks) join(parts_[l[0]], parts_[l[1]]);
  ropes_[0].hand = 8;
  ropes_[1].hand = 7;
  for (Rope& rope : ropes_) {
    b2Body* previous = parts_[rope.hand];
    for (int i = 0; i < 10; ++i) {
      rope.links[i] = dynamic(kPoints[rope.hand][0],
                              kPoints[rope.hand][1] + static_cast<float>(i + 1) * kRopeRest, false);
      rope.joints[i] = join(previous, rope.links[i]);
      previous = rope.links[i];
    }
  }
}

void Box2DScene::Respawn() {
  std::size_t i = 0;
  for (b2Body* b : parts_) {
    b->SetTransform(start_[i++], 0);
    b->SetLinearVelocity({0, 0});
    b->SetAngularVelocity(0);
    b->SetAwake(true);
  }
  for (Rope& rope : ropes_) {
    LetGo(rope);
    rope.flying = 0;
    for (b2Body* b : rope.links) {
      b->SetTransform(start_[i++], 0);
      b->SetLinearVelocity({0, 0});
      b->SetAngularVelocity(0);
      b->SetAwake(true);
    }
  }
}

void Box2DScene::SetLinkLength(Rope& rope, float length) {
  for (b2DistanceJoint* j : rope.joints) SetRigidLength(j, length);
}

void Box2DScene::LetGo(Rope& rope) {
  if (rope.hold) world_.DestroyJoint(rope.hold);
  if (rope.tip_hold) world_.DestroyJoint(rope.tip_hold);
  rope.hold = nullptr;
  rope.tip_hold = nullptr;
  rope.stuck = 0;
  SetLinkLength(rope, kRopeRest * kBox2DScale);
}

void Box2DScene::Fire(Rope& rope, float aim_x, float aim_y) {
  if (rope.flying > 0 || rope.stuck > 0) return;
  rope.tip = parts_[rope.hand]->GetPosition();
  b2Vec2 d = Metres(aim_x, aim_y) - rope.tip;
  if (!(d.Normalize() > 0)) return;
  rope.step = (18 * kBox2DScale) * d;  // the figure's rope tip: 18 design units a step
  rope.flying = 14;
}

void Box2DScene::StepRope(Rope& rope) {
  if (rope.flying > 0) {
    --rope.flying;
    rope.tip += rope.step;
    const b2Vec2 p = rope.tip;
    PointQuery query(p);
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    world_.QueryAABB(&query, box);
    if (!query.body) return;
    // Stuck: one joint from the hand to the anchor holds the body (a chain
    // of ten rigid links cannot carry it at any iteration count); the chain
    // is laid straight along it, its tip held on the area.
    rope.flying = 0;
    rope.stuck = 30;
    const b2Vec2 hand = parts_[rope.hand]->GetPosition();
    rope.length = (p - hand).Length() / 10;
    for (int i = 0; i < 10; ++i) {
      const float t = static_cast<float>(i + 1) / 10;
      rope.links[i]->SetTransform(hand + t * (p - hand), 0);
      rope.links[i]->SetLinearVelocity(parts_[rope.hand]->GetLinearVelocity());
    }
    SetLinkLength(rope, rope.length);
    b2RevoluteJointDef tip;
    tip.Initialize(rope.links[9], query.body, p);
    rope.tip_hold = world_.CreateJoint(&tip);
    b2DistanceJointDef hold;
    hold.Initialize(parts_[rope.hand], query.body, hand, p);
    rope.hold = static_cast<b2DistanceJoint*>(world_.CreateJoint(&hold));
  } else if (rope.stuck > 0) {
    // Shortens to half over the first half of the hold (never so short
    // that the hand is pulled into the bar), then lets go.
    --rope.stuck;
    const float k = std::min(1.0f, static_cast<float>(30 - rope.stuck) / 15);
    const float length = std::max(rope.length * (1 - 0.5f * k), kShortestRope * kBox2DScale / 10);
    SetLinkLength(rope, length);
    SetRigidLength(rope.hold, 10 * length);
    if (rope.stuck == 0) LetGo(rope);
  }
}

void Box2DScene::Step() {
  const int c = static_cast<int>(steps_++ % kSwingCycle);
  if (c == 0) Respawn();
  for (int i = 0; i < 2; ++i)
    if (c == kShots[i].step) Fire(ropes_[i], kShots[i].x, kShots[i].y);
  for (Rope& rope : ropes_) StepRope(rope);
  world_.Step(1.0f / 60, settings_.velocity_iterations, settings_.position_iterations);
}

bool Box2DScene::Finite() const {
  for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
    if (!std::isfinite(b->GetPosition().x) || !std::isfinite(b->GetPosition().y)) return false;
  return true;
}

float Box2DScene::HeadDesignX() const {
  return parts_[0]->GetPosition().x / kBox2DScale;
}

float Box2DScene::HeadDesignY() const {
  return parts_[0]->GetPosition().y / kBox2DScale;
}

void Box2DScene::TrackPenetration() {
  for (const b2Body* part : parts_) {
    const b2Vec2 c = part->GetPosition();
    const float x = c.x / kBox2DScale, y = c.y / kBox2DScale;
    for (const AreaBox& a : kAreas) {
      // Distance from the centre to the box (negative inside), less the radius.
      const float dx = std::max(a.left - x, x - (a.left + a.w));
      const float dy = std::max(a.top - y, y - (a.top + a.h));
      const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
      const float signed_distance = outside > 0 ? outside : std::max(dx, dy);
      max_penetration_ = std::max(max_penetration_, kBodyRadius - signed_distance);
    }
  }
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
  GameControl* control = Controller();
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
    GameControl* control = Controller();
    PageInterface* page = control ? control->CurrentPage() : nullptr;
    wait_frames_ = 20;
    if (!page || !page->init || control->IsSliding()) return;
    if (!PressButton("Play") && !PressButton("Go")) return;
  }
  engine_.QueueInput({rw::InputKind::Down, tap_x_, tap_y_});
  release_in_ = 3;
}

}  // namespace bench
