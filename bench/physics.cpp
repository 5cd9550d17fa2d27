// The figure's step against the same swing in Box2D (scenes.h), in wall
// time; game_bench counts their instructions.
//
// First the Box2D settings, lightest first: each runs the warm-up and the
// measured steps once and prints how deep the ragdoll got into a box; the
// lightest whose ragdoll stays out of the floor (kMaxPenetration) is the
// one compared, printed as "box2d setting: V P C" (C: continuous
// collision 1 or 0) for scripts/bench. Then
// Google Benchmark's table of a fixed number of steps after the same
// warm-up for both scenes, and "ns per step" for both and the ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "scenes.h"

namespace {

// Steps measured after the warm-up: whole swing cycles.
constexpr int kMeasuredSteps = 40 * bench::kSwingCycle;
// Deeper than this into a box (design units; the bodies' radius is 2) is
// "in the floor": a centre that stays outside the box is what counts.
constexpr float kMaxPenetration = 2;

template <class Scene>
void CheckFinite(const Scene& scene, const char* what) {
  if (!scene.Finite()) {
    std::fprintf(stderr, "%s: a point is no longer finite\n", what);
    std::exit(1);
  }
}

void FigureStep(benchmark::State& state) {
  bench::FigureScene scene;
  for (int i = 0; i < bench::kWarmUpSteps; ++i) scene.Step();
  for (auto _ : state) {
    scene.Step();
    benchmark::DoNotOptimize(scene.HeadX());
  }
  CheckFinite(scene, "figure");
}

void Box2DStep(benchmark::State& state, bench::Box2DSettings settings) {
  bench::Box2DScene scene(settings);
  for (int i = 0; i < bench::kWarmUpSteps; ++i) scene.Step();
  for (auto _ : state) {
    scene.Step();
    benchmark::DoNotOptimize(scene.HeadX());
  }
  CheckFinite(scene, "Box2D");
}

// Keeps each benchmark's median time per iteration for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        ns[r.run_name.function_name] =
            r.GetAdjustedRealTime() * (r.time_unit == benchmark::kNanosecond    ? 1
                                       : r.time_unit == benchmark::kMicrosecond ? 1e3
                                       : r.time_unit == benchmark::kMillisecond ? 1e6
                                                                                : 1e9);
  }
  std::map<std::string, double> ns;
};

// The lightest setting whose ragdoll stays out of the floor; prints each one tried.
bench::Box2DSettings LightestBox2D() {
  const bench::Box2DSettings candidates[] = {
      {1, 1, false, true}, {2, 1, false, true}, {4, 2, false, true}, {8, 3, false, true},
      {1, 1, true, true},  {2, 1, true, true},  {3, 1, true, true},  {4, 1, true, true},
      {4, 2, true, true},  {6, 2, true, true},  {8, 3, true, true},
  };
  std::printf("Box2D settings, lightest first (velocity, position iterations; %d steps):\n",
              bench::kWarmUpSteps + kMeasuredSteps);
  for (const bench::Box2DSettings& s : candidates) {
    bench::Box2DScene scene(s);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < bench::kWarmUpSteps + kMeasuredSteps; ++i) {
      scene.Step();
      scene.TrackPenetration();
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        (bench::kWarmUpSteps + kMeasuredSteps);
    const bool ok = scene.Finite() && scene.max_penetration() <= kMaxPenetration;
    std::printf("  %d, %d%s: deepest %.2f design units into a box, about %.0f ns a step%s\n",
                s.velocity_iterations, s.position_iterations, s.continuous ? ", continuous" : "",
                static_cast<double>(scene.max_penetration()), ns,
                ok ? ": out of the floor" : ": in the floor");
    if (ok) {
      std::printf("box2d setting: %d %d %d\n", s.velocity_iterations, s.position_iterations,
                  s.continuous ? 1 : 0);
      return s;
    }
  }
  std::fprintf(stderr, "no Box2D setting keeps the ragdoll out of the floor\n");
  std::exit(1);
}

// The head's path through one swing cycle after the warm-up, both scenes
// side by side (design units, y down), and how deep the figure's own
// points got into its blocks over the same steps as Box2D's settings.
void HeadPaths(const bench::Box2DSettings& settings) {
  bench::FigureScene figure;
  bench::Box2DScene box2d(settings);
  for (int i = 0; i < bench::kWarmUpSteps + kMeasuredSteps; ++i) {
    figure.Step();
    figure.TrackPenetration();
  }
  std::printf("the figure's points: deepest %.2f design units into a block over %d steps\n",
              static_cast<double>(figure.max_penetration()), bench::kWarmUpSteps + kMeasuredSteps);
  bench::FigureScene f;
  for (int i = 0; i < bench::kWarmUpSteps; ++i) {
    f.Step();
    box2d.Step();
  }
  std::printf("the head's path through one cycle (design units): step, figure x y, Box2D x y\n");
  for (int i = 0; i < bench::kSwingCycle; ++i) {
    if (i % 20 == 0)
      std::printf("  %3d  %7.1f %6.1f   %7.1f %6.1f\n", i, static_cast<double>(f.HeadX()),
                  static_cast<double>(f.HeadY()), static_cast<double>(box2d.HeadDesignX()),
                  static_cast<double>(box2d.HeadDesignY()));
    f.Step();
    box2d.Step();
  }
}

}  // namespace

int main(int argc, char** argv) {
  rw::SetLogLevel(rw::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  const bench::Box2DSettings box2d = LightestBox2D();
  HeadPaths(box2d);
  benchmark::RegisterBenchmark("FigureStep", FigureStep)
      ->Iterations(kMeasuredSteps)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("Box2DStep", Box2DStep, box2d)
      ->Iterations(kMeasuredSteps)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  if (!recorder.ns.count("FigureStep") || !recorder.ns.count("Box2DStep")) return 0;
  const double ours = recorder.ns["FigureStep"], theirs = recorder.ns["Box2DStep"];
  std::printf(
      "\nns per step (median of 7 runs of %d steps after %d of warm-up): figure %.0f, Box2D %.0f\n",
      kMeasuredSteps, bench::kWarmUpSteps, ours, theirs);
  std::printf("ratio figure/Box2D in time: %.3f (goal: at most 0.25)\n", ours / theirs);
  return 0;
}
