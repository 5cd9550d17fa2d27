// One step of the figure against the closest Box2D scene, and their ratio,
// in wall time (the scenes are described in scenes.h; game_bench counts
// their instructions).
//
// Prints Google Benchmark's table and then "ns per step" for both and the
// ratio figure / Box2D.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/log.h"
#include "scenes.h"

namespace {

void FigureStep(benchmark::State& state) {
  bench::FigureScene scene;
  for (auto _ : state) {
    scene.Step();
    benchmark::DoNotOptimize(scene.HeadX());
  }
}
BENCHMARK(FigureStep);

void Box2DStep(benchmark::State& state) {
  bench::Box2DScene scene;
  for (auto _ : state) {
    scene.Step();
    benchmark::DoNotOptimize(scene.HeadX());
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
