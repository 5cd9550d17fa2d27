// The figure's step against the same swing in Box2D (scenes.h), in wall
// time; game_bench counts their instructions.
//
// First how deep the figure's own points get into its blocks over the
// warm-up and the measured steps: the rule both are held to. Then each
// Box2D setting runs the same steps once and prints how deep its bodies'
// centres got (measured as the figure's points are) and about how long a
// step took; the quickest setting no deeper than the figure is the one
// compared, printed as "box2d setting: V P C" (C: continuous collision 1
// or 0) for scripts/bench, and beside it the quickest that swings alike
// however deep it sinks ("box2d setting at any depth"). Then the head's path through one cycle for
// both (with --paths-png FILE also drawn over the blocks: the figure's in
// blue, Box2D's in red, their bodies and ropes in pale colours every 30
// steps),
// Google Benchmark's table of a fixed number of steps after the same
// warm-up for both scenes, and "ns per step" for both and the ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/png.h"
#include "play/human.h"
#include "scenes.h"
#include "swing.h"

namespace {

// Steps measured after the warm-up: whole swing cycles.
constexpr int kMeasuredSteps = 40 * bench::kSwingCycle;
constexpr int kAllSteps = bench::kWarmUpSteps + kMeasuredSteps;
constexpr double kGoal = 0.2;  // figure / Box2D, at most
// The same swing: the heads at most this far apart on average over every
// step (design units; the figure is 66 tall).
constexpr double kSameSwing = 50;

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

float FigureDepth() {
  bench::FigureScene figure;
  for (int i = 0; i < kAllSteps; ++i) {
    figure.Step();
    figure.TrackPenetration();
  }
  CheckFinite(figure, "figure");
  return figure.max_penetration();
}

// The quickest setting that does the figure's swing no deeper in the
// blocks than `allowed`; prints each one tried.
struct Chosen {
  bench::Box2DSettings shallow;    // no deeper than the figure
  bench::Box2DSettings any_depth;  // the same swing, however deep
};
Chosen QuickestBox2D(float allowed) {
  const bench::Box2DSettings candidates[] = {
      {1, 1, false}, {2, 1, false}, {3, 1, false},  {4, 1, false}, {4, 2, false},
      {6, 2, false}, {8, 3, false}, {12, 4, false}, {1, 1, true},  {2, 1, true},
      {3, 1, true},  {4, 1, true},  {4, 2, true},   {8, 3, true},
  };
  std::printf(
      "Box2D settings (velocity, position iterations; over %d steps: the deepest body centre in a "
      "block, and how far its head was from the figure's on average, design units):\n",
      kAllSteps);
  const bench::Box2DSettings* best = nullptr;
  const bench::Box2DSettings* any_depth = nullptr;  // the same swing, however deep
  double best_ns = 0, any_depth_ns = 0;
  for (const bench::Box2DSettings& s : candidates) {
    bench::Box2DScene scene(s);
    bench::FigureScene figure;
    double ns = 0, apart = 0;
    for (int i = 0; i < kAllSteps; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      scene.Step();
      ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      scene.TrackPenetration();
      figure.Step();
      apart += static_cast<double>(
          std::hypot(scene.HeadDesignX() - figure.HeadX(), scene.HeadDesignY() - figure.HeadY()));
    }
    ns /= kAllSteps;
    apart /= kAllSteps;
    const bool deep = !scene.Finite() || scene.max_penetration() > allowed;
    const bool other = apart > kSameSwing;
    std::printf("  %2d, %d%-12s deepest %5.2f, heads %5.1f apart, about %5.0f ns a step%s%s\n",
                s.velocity_iterations, s.position_iterations, s.continuous ? ", continuous:" : ":",
                static_cast<double>(scene.max_penetration()), apart, ns,
                deep ? ": deeper than the figure" : "", other ? ": another swing" : "");
    const bool ok = !deep && !other;
    if (!other && scene.Finite() && (!any_depth || ns < any_depth_ns)) {
      any_depth = &s;
      any_depth_ns = ns;
    }
    if (ok && (!best || ns < best_ns)) {
      best = &s;
      best_ns = ns;
    }
  }
  if (!best) {
    std::fprintf(stderr, "no Box2D setting does the figure's swing as shallow in the blocks\n");
    std::exit(1);
  }
  std::printf("box2d setting: %d %d %d\n", best->velocity_iterations, best->position_iterations,
              best->continuous ? 1 : 0);
  // Also the quickest that swings alike if it may sink deeper than the figure.
  std::printf("box2d setting at any depth: %d %d %d\n", any_depth->velocity_iterations,
              any_depth->position_iterations, any_depth->continuous ? 1 : 0);
  return {*best, *any_depth};
}

// A picture of both swings over the blocks, one pixel a design unit.
class Picture {
 public:
  Picture(int w, int h) {
    image_.width = w;
    image_.height = h;
    image_.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
  }
  void Box(float left, float top, float w, float h, const unsigned char rgb[3]) {
    for (int y = std::max(0, static_cast<int>(top));
         y < std::min(image_.height, static_cast<int>(top + h)); ++y)
      for (int x = std::max(0, static_cast<int>(left));
           x < std::min(image_.width, static_cast<int>(left + w)); ++x)
        Blend(x, y, rgb, 1);
  }
  // A line of the given half-width, stamped along its length.
  void Line(float x0, float y0, float x1, float y1, float r, const unsigned char rgb[3]) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    const int n = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, rgb);
    }
  }
  void Dot(float cx, float cy, float r, const unsigned char rgb[3]) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        const float cover = std::clamp(r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        if (cover > 0) Blend(x, y, rgb, cover);
      }
  }
  bool Write(const std::string& path) const { return rw::WritePng(path, image_); }

 private:
  void Blend(int x, int y, const unsigned char rgb[3], float a) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    unsigned char* p =
        &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                      static_cast<std::size_t>(x)) *
                     4];
    for (int k = 0; k < 3; ++k)
      p[k] = static_cast<unsigned char>(static_cast<float>(p[k]) * (1 - a) +
                                        static_cast<float>(rgb[k]) * a + 0.5f);
  }
  rw::Image image_;
};

const int kBodyLinks[10][2] = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5},
                               {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}};

// The head's path through one swing cycle after the warm-up, both scenes
// side by side (design units, y down), and, with a file, their picture.
void HeadPaths(const bench::Box2DSettings& settings, const std::string& png) {
  bench::FigureScene figure;
  bench::Box2DScene box2d(settings);
  for (int i = 0; i < bench::kWarmUpSteps; ++i) {
    figure.Step();
    box2d.Step();
  }
  struct Sample {
    float fx, fy, bx, by;
  };
  std::vector<Sample> path;
  Picture picture(800, 480);
  const unsigned char grey[3] = {200, 200, 200}, blue[3] = {30, 80, 200}, red[3] = {210, 50, 30};
  const unsigned char pale_blue[3] = {160, 185, 240}, pale_red[3] = {240, 170, 160};
  for (const bench::AreaBox& a : bench::kAreas) picture.Box(a.left, a.top, a.w, a.h, grey);
  std::printf(
      "the head's path through one cycle (design units; a rope holds the hand where marked):\n"
      "  step   figure x     y      Box2D x     y\n");
  for (int i = 0; i < bench::kSwingCycle; ++i) {
    figure.Step();
    box2d.Step();
    const Human& h = figure.human();
    const bool figure_held = h.left_wire->hit > 0 || h.right_wire->hit > 0;
    path.push_back({figure.HeadX(), figure.HeadY(), box2d.HeadDesignX(), box2d.HeadDesignY()});
    if (i % 10 == 0)
      std::printf("  %4d  %7.1f %6.1f%s  %7.1f %6.1f%s\n", i, static_cast<double>(path.back().fx),
                  static_cast<double>(path.back().fy), figure_held ? " rope" : "     ",
                  static_cast<double>(path.back().bx), static_cast<double>(path.back().by),
                  box2d.Holding() ? " rope" : "");
    if (i % 30 == 0) {
      for (const auto& l : kBodyLinks) {
        picture.Line(h.pts[static_cast<std::size_t>(l[0])].x,
                     h.pts[static_cast<std::size_t>(l[0])].y,
                     h.pts[static_cast<std::size_t>(l[1])].x,
                     h.pts[static_cast<std::size_t>(l[1])].y, 0.8f, pale_blue);
        picture.Line(box2d.PartX(l[0]), box2d.PartY(l[0]), box2d.PartX(l[1]), box2d.PartY(l[1]),
                     0.8f, pale_red);
      }
      // The ropes from hand to tip (an idle rope lies on its hand).
      for (const Wire* w : {h.left_wire, h.right_wire})
        for (std::size_t k = 1; k < w->pts.size(); ++k)
          picture.Line(w->pts[k - 1].x, w->pts[k - 1].y, w->pts[k].x, w->pts[k].y, 0.5f, pale_blue);
      for (int r = 0; r < 2; ++r)
        for (int k = 1; k <= 10; ++k)
          picture.Line(box2d.RopeX(r, k - 1), box2d.RopeY(r, k - 1), box2d.RopeX(r, k),
                       box2d.RopeY(r, k), 0.5f, pale_red);
    }
  }
  float apart = 0;
  for (const Sample& s : path) apart += std::hypot(s.fx - s.bx, s.fy - s.by);
  auto highest = [&](bool box) {
    float y = 1e9f;
    for (const Sample& s : path) y = std::min(y, box ? s.by : s.fy);
    return static_cast<double>(y);
  };
  std::printf("heads apart on average %.1f design units; highest head y: figure %.1f, Box2D %.1f\n",
              static_cast<double>(apart / static_cast<float>(path.size())), highest(false),
              highest(true));
  if (png.empty()) return;
  for (std::size_t i = 1; i < path.size(); ++i) {
    picture.Line(path[i - 1].fx, path[i - 1].fy, path[i].fx, path[i].fy, 1.2f, blue);
    picture.Line(path[i - 1].bx, path[i - 1].by, path[i].bx, path[i].by, 1.2f, red);
  }
  for (std::size_t i = 0; i < path.size(); i += 10) {
    picture.Dot(path[i].fx, path[i].fy, 2.5f, blue);
    picture.Dot(path[i].bx, path[i].by, 2.5f, red);
  }
  for (const bench::Shot& shot : bench::kShots) picture.Dot(shot.x, shot.y, 3, grey);
  if (!picture.Write(png)) std::exit(1);
  std::printf("the two paths drawn: %s\n", png.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  rw::SetLogLevel(rw::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  std::string png;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--paths-png") == 0 && i + 1 < argc) {
      png = argv[++i];
    } else {
      std::fprintf(stderr, "usage: physics [--paths-png FILE] [Google Benchmark's flags]\n");
      return 2;
    }
  }
  const float figure_depth = FigureDepth();
  std::printf(
      "the figure's points: deepest %.2f design units into a block over %d steps (the rule for "
      "Box2D's body centres)\n",
      static_cast<double>(figure_depth), kAllSteps);
  const Chosen box2d = QuickestBox2D(figure_depth);
  HeadPaths(box2d.shallow, png);
  std::fflush(stdout);  // before Google Benchmark writes its context to stderr
  benchmark::RegisterBenchmark("FigureStep", FigureStep)
      ->Iterations(kMeasuredSteps)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("Box2DStep", Box2DStep, box2d.shallow)
      ->Iterations(kMeasuredSteps)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("Box2DStepDeeper", Box2DStep, box2d.any_depth)
      ->Iterations(kMeasuredSteps)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  for (const char* name : {"FigureStep", "Box2DStep", "Box2DStepDeeper"})
    if (!recorder.ns.count(name)) return 0;  // left out by --benchmark_filter
  const double ours = recorder.ns["FigureStep"], theirs = recorder.ns["Box2DStep"],
               deeper = recorder.ns["Box2DStepDeeper"];
  std::printf(
      "\nns per step (median of 7 runs of %d steps after %d of warm-up): figure %.0f, Box2D %.0f "
      "(as shallow as the figure), %.0f (deeper)\n",
      kMeasuredSteps, bench::kWarmUpSteps, ours, theirs, deeper);
  std::printf(
      "ratio figure / Box2D in time: %.3f (goal: at most %.1f); against the deeper Box2D %.3f\n",
      ours / theirs, kGoal, ours / deeper);
  return 0;
}
