// One step of the figure against the closest Box2D scene, and their ratio.
//
//   figure:  hit test of the figure and its two ropes against 20 collision
//            areas in play, then one update (11 points, 10 links, two
//            10-point ropes).
//   Box2D:   an 11-body ragdoll on 10 distance joints and two 10-body ropes
//            on distance joints hanging from its hands, 20 static boxes,
//            stepped at 60 Hz with 8 velocity and 3 position iterations.
//
// Prints Google Benchmark's table and then "ns per step" for both and the
// ratio figure / Box2D.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>

#include "play/sandbox.h"
#include "stage/coordinate_system.h"
#include "stage/screen_adaptation.h"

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

void FigureStep(benchmark::State& state) {
  rw::Engine engine;
  ScreenAdaptation::ResetStatics();
  CoordinateSystem::ResetStatics();
  RegisterFigureTemplates(engine);
  MakeSandboxCamera(engine);
  rw::GameObject* page = engine.CreateObject("page");
  SceneObjectList areas;
  for (const AreaBox& a : kAreas) {
    rw::GameObject* o = engine.CreateObject("area", page);
    o->SetLocalPosition({CoordinateSystem::FlashXToWorldX(a.left + a.w / 2) / 100,
                         CoordinateSystem::FlashYToWorldY(a.top + a.h / 2) / 100, 0});
    o->AddCollider2D(rw::Collider2D{rw::BoxShape{{a.w / 100, a.h / 100}, {}}});
    areas.push_back(o->ref());
  }
  Human* human = engine.Instantiate("Human", page)->GetBehaviour<Human>();
  human->init();
  human->trans(Vec(200, 200));
  Human::xmouse = 330;
  Human::ymouse = 40;
  std::uint64_t n = 0;
  for (auto _ : state) {
    human->hitTest(nullptr, &areas);
    human->update();
    if ((++n & 255) == 0) {
      // Keep it swinging and walking among the areas: a tap now and then,
      // and back to the start when it has wandered off.
      human->fire();
      const Vec& head = human->pts[0];
      if (head.x > 3800 || head.x < 0 || head.y > 480 || head.y < 0)
        human->trans(Vec(200 - head.x, 190 - head.y));
    }
    benchmark::DoNotOptimize(human->pts[0].x);
  }
}
BENCHMARK(FigureStep);

void Box2DStep(benchmark::State& state) {
  constexpr float kScale = 1.0f / 30;  // metres per design unit
  b2World world(b2Vec2(0, 10));
  world.SetAllowSleeping(false);  // a resting ragdoll would otherwise cost nothing
  for (const AreaBox& a : kAreas) {
    b2BodyDef def;
    def.position.Set((a.left + a.w / 2) * kScale, (a.top + a.h / 2) * kScale);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(a.w / 2 * kScale, a.h / 2 * kScale);
    body->CreateFixture(&box, 0);
  }
  auto dynamic = [&](float x, float y) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set((200 + x) * kScale, (200 + y) * kScale);
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 2 * kScale;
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
    world.CreateJoint(&def);
  };
  const float points[11][2] = {{0, -10}, {0, -4},  {0, 16}, {-16, 0}, {16, 0}, {-4, 36},
                               {4, 36},  {-32, 0}, {32, 0}, {-4, 56}, {4, 56}};
  b2Body* parts[11];
  for (int i = 0; i < 11; ++i) parts[i] = dynamic(points[i][0], points[i][1]);
  const int links[10][2] = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5},
                            {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}};
  for (const auto& l : links) join(parts[l[0]], parts[l[1]]);
  for (int hand : {7, 8}) {
    b2Body* previous = parts[hand];
    for (int i = 1; i <= 10; ++i) {
      b2Body* p = dynamic(points[hand][0], points[hand][1] + static_cast<float>(i) * 2);
      join(previous, p);
      previous = p;
    }
  }
  std::uint64_t n = 0;
  for (auto _ : state) {
    world.Step(1.0f / 60, 8, 3);
    if ((++n & 1023) == 0) {
      // Back to the start when it has fallen off, as the figure is.
      const b2Vec2 head = parts[0]->GetPosition();
      if (head.y * 30 > 480 || head.y < 0) {
        const b2Vec2 shift(200 * kScale - head.x, 190 * kScale - head.y);
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
          if (b->GetType() == b2_dynamicBody) b->SetTransform(b->GetPosition() + shift, 0);
      }
    }
    benchmark::DoNotOptimize(parts[0]->GetPosition().x);
  }
}
BENCHMARK(Box2DStep);

// Keeps each benchmark's time per iteration for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        ns[r.benchmark_name()] =
            r.GetAdjustedRealTime() * (r.time_unit == benchmark::kNanosecond    ? 1
                                       : r.time_unit == benchmark::kMicrosecond ? 1e3
                                       : r.time_unit == benchmark::kMillisecond ? 1e6
                                                                                : 1e9);
  }
  std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
  rw::SetLogLevel(rw::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  if (!recorder.ns.count("FigureStep") || !recorder.ns.count("Box2DStep")) return 0;
  const double ours = recorder.ns["FigureStep"], box2d = recorder.ns["Box2DStep"];
  std::printf("\nns per step: figure %.0f, Box2D %.0f\n", ours, box2d);
  std::printf("ratio figure/Box2D: %.3f (target: at most 0.1)\n", ours / box2d);
  return 0;
}
