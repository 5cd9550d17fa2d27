// The game's benchmarks that print figures (see docs/PERFORMANCE.md):
//
//   game_bench count figure|figures100|box2d|play|play-drawn N [VELOCITY POSITION CONTINUOUS]
//       N steps of one scene with callgrind's collection on for exactly
//       those steps (run it under valgrind --tool=callgrind
//       --collect-atstart=no; natively the toggles do nothing), after the
//       same warm-up for the figure and Box2D (at VELOCITY and POSITION
//       iterations, continuous collision 1 or 0; 8 3 1 without them);
//       "figures100" steps 100 figures in one world (scenes.h). "play" is
//       one engine frame while a run is under way on the real play page;
//       "play-drawn" the same frame drawn by the software renderer.
//   game_bench frame [FRAMES] [--trace-allocs]
//       wall time of a headless frame (game step + software render of the
//       play page) next to an empty frame of the same backend, and the
//       allocations per steady-state frame; with --trace-allocs the call
//       stacks of the allocations of drawn play frames instead.
//   game_bench endless [FRAMES] [--ends-out FILE | --callgrind FILE]
//       one simulated hour (216000 frames at 60 Hz) of the bot playing:
//       resident memory, time of a play frame and live objects per minute,
//       the frames that ended runs to FILE; with --callgrind FILE (from a
//       native run) the play frames of minute 1 and of the last minute,
//       collected into one callgrind dump each.
//   game_bench window FRAMES W H [W H]...
//       pictures of the game in a real window (an X display: run it under
//       Xvfb) of each size, without a GPU: drawn by the game's software
//       renderer into the window's surface, and, for comparison, by SDL's
//       software renderer; wall and thread cpu time per picture (step,
//       drawing, present) against the display budgets, allocations.
//   game_bench tile-segments N DIR
//       rewrites the segment files of the assets folder DIR (a copy) so
//       that each segment's ground is N collision areas tiling the same
//       rectangles instead of one area per block: the same world with N
//       areas a segment (scripts/bench steps it with 1,000 and 30,000).
//   game_bench startup N [--until TEXT] EXE ARGS... [--then [--until TEXT] EXE ARGS...]...
//       median wall time of N runs of each command, process start to exit,
//       or with --until to the moment TEXT appears on its standard error (a
//       window's "first picture shown"); the commands run in turn, N rounds,
//       and each one's median ratio to the first within a round is printed.
//
// Allocations are counted by wrapping malloc, so C and C++ allocations on
// any library's behalf are seen alike.

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <nlohmann/json.hpp>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "platform/density.h"
#include "platform/desktop/render_draw.h"
#include "platform/desktop/window_software.h"
#include "platform/render_software.h"
#include "scenes.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {

std::atomic<std::uint64_t> g_allocations{0};

// Allocation sites (--trace-allocs): call stacks of the allocations made
// while tracing is on, counted in a fixed table (no allocation of its own).
constexpr int kDepth = 10;
struct Site {
  void* frames[kDepth];
  int depth;
  std::uint64_t count;
};
Site g_sites[256];
int g_site_count = 0;
bool g_tracing = false;
thread_local bool t_in_trace = false;

void NoteAllocation() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (!g_tracing || t_in_trace) return;
  t_in_trace = true;
  void* frames[kDepth + 2];
  const int depth = backtrace(frames, kDepth + 2) - 2;  // without this function and malloc
  if (depth > 0) {
    Site* site = nullptr;
    for (int i = 0; i < g_site_count && !site; ++i)
      if (g_sites[i].depth == depth &&
          std::memcmp(g_sites[i].frames, frames + 2,
                      sizeof(void*) * static_cast<std::size_t>(depth)) == 0)
        site = &g_sites[i];
    if (!site && g_site_count < 256) {
      site = &g_sites[g_site_count++];
      std::memcpy(site->frames, frames + 2, sizeof(void*) * static_cast<std::size_t>(depth));
      site->depth = depth;
    }
    if (site) ++site->count;
  }
  t_in_trace = false;
}

// Prints the sites as module+offset lines (resolve with addr2line -f -C -e MODULE OFFSET).
void PrintSites(std::uint64_t frames) {
  std::sort(g_sites, g_sites + g_site_count,
            [](const Site& a, const Site& b) { return a.count > b.count; });
  for (int i = 0; i < g_site_count; ++i) {
    std::printf("site %d: %.2f per frame\n", i,
                static_cast<double>(g_sites[i].count) / static_cast<double>(frames));
    for (int k = 0; k < g_sites[i].depth; ++k) {
      Dl_info info;
      if (dladdr(g_sites[i].frames[k], &info) && info.dli_fname)
        std::printf("  %s+0x%lx\n", info.dli_fname,
                    static_cast<unsigned long>(static_cast<char*>(g_sites[i].frames[k]) -
                                               static_cast<char*>(info.dli_fbase) - 1));
    }
  }
}

}  // namespace

extern "C" void* malloc(std::size_t n) {
  NoteAllocation();
  return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
  NoteAllocation();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n) {
  NoteAllocation();
  return __libc_realloc(p, n);
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 60;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The mean of the values between the first and the third quartile.
double MiddleMean(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t a = v.size() / 4, b = std::max(a + 1, v.size() - v.size() / 4);
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += v[i];
  return sum / static_cast<double>(b - a);
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Resident set size of this process, KiB.
long RssKib() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string TempDataDir() {
  char templ[] = "/tmp/ropewick-bench-XXXXXX";
  const char* dir = mkdtemp(templ);
  if (!dir) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return dir;
}

void RemoveDir(const std::string& dir) {
  const std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

int Count(const std::string& scene, long n, const bench::Box2DSettings& box2d) {
  double sink = 0;
  bool finite = true;
  if (scene == "figure" || scene == "figures100") {
    bench::FigureScene s(scene == "figure" ? 1 : 100);
    for (int i = 0; i < bench::kWarmUpSteps; ++i) s.Step();
    CALLGRIND_TOGGLE_COLLECT;
    for (long i = 0; i < n; ++i) s.Step();
    CALLGRIND_TOGGLE_COLLECT;
    sink = s.HeadX();
    finite = s.Finite();
  } else if (scene == "box2d") {
    bench::Box2DScene s(box2d);
    for (int i = 0; i < bench::kWarmUpSteps; ++i) s.Step();
    CALLGRIND_TOGGLE_COLLECT;
    for (long i = 0; i < n; ++i) s.Step();
    CALLGRIND_TOGGLE_COLLECT;
    sink = s.HeadX();
    finite = s.Finite();
  } else if (scene == "play" || scene == "play-drawn") {
    // Frames that begin with a run under way on the play page count; the
    // frame in which a run ends (the page change to the game-over page)
    // is counted apart. The game and the bot are deterministic, so a first
    // pass finds those frames and an identical second pass collects.
    std::vector<std::uint64_t> ends[2];
    std::uint64_t total_frames = 0;
    for (int pass = 0; pass < 2; ++pass) {
      const bool collect = pass == 1;
      const std::string dir = TempDataDir();
      {
        bench::GameSession s(dir, 7);
        rw::SoftwareRenderer backend(800, 480);
        backend.set_draw_every_frame(true);
        if (!s.RunUntilPlaying(3600)) {
          std::fprintf(stderr, "no run began\n");
          return 1;
        }
        // Warm-up: a few runs, so that one-off work (the first new-record
        // window draws its caption, each layout's first use) is behind.
        while (s.runs_ended() < 3) s.Frame();
        if (!s.RunUntilPlaying(3600)) return 1;
        // Drawing changes nothing in the game: only the collecting pass
        // draws, with every image decoded before (a one-off per process).
        if (collect && scene == "play-drawn") {
          for (rw::TextureId id = 0; id < s.engine().textures().size(); ++id)
            s.engine().textures().Get(id);
          s.SetDrawing(&backend);
        }
        long steady = 0;
        for (std::uint64_t f = 0; pass == 0 ? steady < n : f < total_frames; ++f) {
          const bool playing = s.PlayPage() != nullptr;
          const std::uint64_t frame = s.engine().frame_count() + 1;
          const bool ending = collect && std::binary_search(ends[0].begin(), ends[0].end(), frame);
          const int before = s.runs_ended();
          s.Frame(collect && playing && !ending);
          if (s.runs_ended() != before)
            ends[pass].push_back(frame);
          else if (playing)
            ++steady;
          if (pass == 0) total_frames = f + 1;
        }
        if (pass == 1) std::printf("play frames %ld, runs ended %zu\n", steady, ends[1].size());
      }
      RemoveDir(dir);
    }
    if (ends[0] != ends[1]) {
      std::fprintf(stderr, "the two passes differ: the count is not exact\n");
      return 1;
    }
  } else {
    std::fprintf(stderr, "unknown scene '%s'\n", scene.c_str());
    return 2;
  }
  if (!finite) {
    std::fprintf(stderr, "%s: a point is no longer finite\n", scene.c_str());
    return 1;
  }
  std::printf("steps %ld (%g)\n", n, sink);
  return 0;
}

// Frame times of `frames` frames of an engine frame function; allocations too.
struct FrameFigures {
  std::vector<double> ms;
  std::uint64_t allocations = 0;
  int frames_allocating = 0;
  std::uint64_t most_in_a_frame = 0;
};

// Times `frames` frames that `counts` accepts (checked before each frame),
// running the others untimed; gives up after 100 times as many frames.
template <class Step, class Counts>
FrameFigures TimeFrames(int frames, Step&& step, Counts&& counts) {
  FrameFigures f;
  f.ms.reserve(static_cast<std::size_t>(frames));
  for (long i = 0; i < 100L * frames && static_cast<int>(f.ms.size()) < frames; ++i) {
    if (!counts()) {
      step();
      continue;
    }
    const std::uint64_t a0 = g_allocations.load();
    const Clock::time_point t0 = Clock::now();
    step();
    const Clock::time_point t1 = Clock::now();
    const std::uint64_t a = g_allocations.load() - a0;
    f.ms.push_back(Ms(t1 - t0));
    f.allocations += a;
    if (a > 0) ++f.frames_allocating;
    f.most_in_a_frame = std::max(f.most_in_a_frame, a);
  }
  return f;
}

void PrintFrame(const char* what, const FrameFigures& f) {
  const double median = Median(f.ms);
  std::printf("%-34s median %.3f ms (%.1f %% of 16.7 ms), p99 %.3f ms, %zu frames\n", what, median,
              100 * median / kBudgetMs, Percentile(f.ms, 0.99), f.ms.size());
}

void PrintAllocations(const char* what, const FrameFigures& f) {
  std::printf(
      "%-34s %.2f allocations per frame; %d of %zu frames allocate, at most %llu\n", what,
      f.ms.empty() ? 0.0 : static_cast<double>(f.allocations) / static_cast<double>(f.ms.size()),
      f.frames_allocating, f.ms.size(), static_cast<unsigned long long>(f.most_in_a_frame));
}

int Frame(int frames, bool trace) {
  const std::string dir = TempDataDir();
  {
    // The empty frame: an engine with nothing but its camera, same backend.
    rw::Engine empty;
    rw::GameObject* camera = empty.CreateObject("Main Camera");
    camera->AddCamera();
    camera->SetPosition({0, 0, -10});
    empty.SetMainCamera(camera);
    rw::SoftwareRenderer empty_backend(800, 480);
    empty_backend.set_draw_every_frame(true);
    empty.SetRenderBackend(&empty_backend);
    for (int i = 0; i < 60; ++i) empty.RunFrame(1.0 / 60);
    const FrameFigures e = TimeFrames(
        frames, [&] { empty.RunFrame(1.0 / 60); }, [] { return true; });

    bench::GameSession s(dir, 11);
    rw::SoftwareRenderer backend(800, 480);
    backend.set_draw_every_frame(true);
    if (!s.RunUntilPlaying(3600)) {
      std::fprintf(stderr, "no run began\n");
      return 1;
    }
    // Warm-up: a few runs, so every segment layout, window and texture has been seen once.
    while (s.runs_ended() < 3) s.Frame();
    s.SetDrawing(&backend);
    for (int i = 0; i < 600; ++i) s.Frame();
    auto playing = [&] { return s.PlayPage() != nullptr; };
    auto frame = [&] { s.Frame(); };
    const FrameFigures drawn = TimeFrames(frames, frame, playing);
    s.SetDrawing(nullptr);
    const FrameFigures step = TimeFrames(frames, frame, playing);
    s.SetDrawing(&backend);
    const FrameFigures all = TimeFrames(frames, frame, [] { return true; });
    s.SetDrawing(nullptr);

    if (trace) {
      void* prime[2];
      backtrace(prime, 2);  // loads the unwinder before tracing starts
      s.SetDrawing(&backend);
      g_tracing = true;
      const FrameFigures traced = TimeFrames(frames, frame, playing);
      g_tracing = false;
      s.SetDrawing(nullptr);
      PrintSites(traced.ms.size());
      return 0;
    }
    PrintFrame("empty frame (software backend)", e);
    PrintFrame("play frame (step + render)", drawn);
    PrintFrame("play step alone (no render)", step);
    std::printf("play frame / empty frame: %.2f\n", Median(drawn.ms) / Median(e.ms));
    std::printf("play step alone: median %.2f us, mean of the middle half %.2f us\n",
                1e3 * Median(step.ms), 1e3 * MiddleMean(step.ms));
    PrintAllocations("allocations, empty frame:", e);
    PrintAllocations("allocations, play frame:", drawn);
    PrintAllocations("allocations, play step alone:", step);
    PrintAllocations("allocations, every page:", all);
    std::printf("runs ended during the frame figures: %d\n", s.runs_ended());
  }
  RemoveDir(dir);
  return 0;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// SDL's software renderer drawing the calls into the window (how the
// window drew without a GPU before the game's renderer did).
class SdlSoftwareWindow : public rw::RenderBackend {
 public:
  SdlSoftwareWindow(SDL_Renderer* renderer) : renderer_(renderer), drawer_(renderer) {}
  void RenderFrame(rw::Engine& engine) override {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawer_.Draw(engine, 800, 480);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  rw::FrameDrawer drawer_;
};

int Window(int frames, const std::vector<std::pair<int, int>>& sizes, bool trace) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the game does
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("video driver %s\n", SDL_GetCurrentVideoDriver());
  for (const auto& [w, h] : sizes) {
    // The images of the density such a window gets.
    rw::SetTextureDensity(rw::DensityFor(w, h));
    // The game's renderer into the window, the same drawing alone (into
    // memory, no window), SDL's software renderer into the window.
    for (int pass = 0; pass < 3; ++pass) {
      const bool ours = pass == 0, alone = pass == 1;
      const std::string dir = TempDataDir();
      SDL_Window* window = SDL_CreateWindow("bench", 0, 0, w, h, 0);
      if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
      }
      {
        std::unique_ptr<rw::RenderBackend> backend;
        SDL_Renderer* renderer = nullptr;
        if (ours) {
          backend = std::make_unique<rw::SoftwareWindow>(window, 800, 480);
        } else if (alone) {
          auto headless = std::make_unique<rw::SoftwareRenderer>(w, h);
          headless->set_draw_every_frame(true);
          backend = std::move(headless);
        } else {
          renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
          SDL_RenderSetLogicalSize(renderer, 800, 480);
          backend = std::make_unique<SdlSoftwareWindow>(renderer);
        }
        bench::GameSession s(dir, 11);
        if (!s.RunUntilPlaying(3600)) return 1;
        while (s.runs_ended() < 2) s.Frame();
        s.SetDrawing(backend.get());
        for (int i = 0; i < 120; ++i) s.Frame();
        if (trace && ours) {
          void* prime[2];
          backtrace(prime, 2);  // loads the unwinder before tracing starts
          g_tracing = true;
        }
        const double cpu0 = ThreadCpuMs();
        const FrameFigures f = TimeFrames(
            frames, [&] { s.Frame(); }, [] { return true; });
        const double cpu = (ThreadCpuMs() - cpu0) / static_cast<double>(f.ms.size());
        if (g_tracing) {
          g_tracing = false;
          PrintSites(f.ms.size());
        }
        s.SetDrawing(nullptr);
        const double median = Median(f.ms);
        const bool large = w * h > 800 * 480;
        const double budget = large ? 1000.0 / 144 : 1000.0 / 60;
        const double goal = large ? budget / 2 : budget / 10;
        std::printf(
            "%d x %d, %s: median %.3f ms, p99 %.3f ms, thread cpu %.3f ms a picture; %.1f %% of "
            "the %.0f Hz budget (goal: at most %.2f ms)%s; %.2f allocations a picture\n",
            w, h,
            ours    ? "the game's renderer into the window surface"
            : alone ? "the game's renderer alone, into memory"
                    : "SDL's software renderer into the window",
            median, Percentile(f.ms, 0.99), cpu, 100 * median / budget, large ? 144.0 : 60.0, goal,
            ours ? (median <= goal ? ", holds" : ", misses") : "",
            static_cast<double>(f.allocations) / static_cast<double>(f.ms.size()));
        std::fflush(stdout);
        if (renderer) {
          backend.reset();
          SDL_DestroyRenderer(renderer);
        }
      }
      SDL_DestroyWindow(window);
      RemoveDir(dir);
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}

int TileSegments(int areas, const std::string& dir) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const fs::directory_entry& f : fs::directory_iterator(dir + "/segments")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    nlohmann::json seg = nlohmann::json::parse(in);
    std::vector<nlohmann::json> grounds;
    for (nlohmann::json& c : seg["children"])
      if (c.value("name", "").rfind("ground", 0) == 0 && c.contains("collider")) {
        grounds.push_back(c);
        c.erase("collider");
      }
    if (grounds.empty()) continue;
    nlohmann::json names = nlohmann::json::array();
    for (const nlohmann::json& a : seg["areas"])
      if (a.get<std::string>().rfind("ground", 0) != 0) names.push_back(a);
    // Each ground block's rectangle as columns x rows tiles of the same shape.
    const int per = std::max(1, areas / static_cast<int>(grounds.size()));
    for (std::size_t g = 0; g < grounds.size(); ++g) {
      const float cx = grounds[g]["position"][0], cy = grounds[g]["position"][1];
      const float w = grounds[g]["collider"]["box"][0], h = grounds[g]["collider"]["box"][1];
      const int cols = std::max(1, static_cast<int>(std::lround(std::sqrt(per * w / h))));
      const int rows = std::max(1, per / cols);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
          const std::string name = "tile" + std::to_string(g) + "_" + std::to_string(r * cols + c);
          seg["children"].push_back(
              {{"name", name},
               {"position",
                {cx - w / 2 + (c + 0.5f) * w / cols, cy - h / 2 + (r + 0.5f) * h / rows}},
               {"collider", {{"box", {w / cols, h / rows}}}}});
          names.push_back(name);
        }
    }
    seg["areas"] = names;
    std::ofstream(f.path()) << seg.dump();
    ++files;
  }
  std::printf("%d segments tiled with about %d areas each\n", files, areas);
  return files > 0 ? 0 : 1;
}

// One simulated hour. Natively: resident memory, live objects and the
// median time of a steady play frame (one that begins and ends with a run
// under way) per minute, and the frames in which runs ended written to
// `ends_out`. Under callgrind with `ends_in` from a native run of the same
// length: the steady play frames of minute 1 and of the last minute are
// collected, each minute in a dump of its own.
int Endless(long frames, const std::string& ends_out, const std::string& ends_in) {
  const bool callgrind = !ends_in.empty();
  std::vector<std::uint64_t> known_ends;
  if (callgrind) {
    std::ifstream in(ends_in);
    for (std::uint64_t f; in >> f;) known_ends.push_back(f);
  }
  std::vector<std::uint64_t> ends;
  const std::string dir = TempDataDir();
  {
    bench::GameSession s(dir, 3);
    const long minute = 3600;
    const long minutes = std::max(1L, frames / minute);
    const Clock::time_point start = Clock::now();
    std::vector<double> minute_ms;
    std::vector<long> minute_rss;
    std::vector<long> steady_frames;
    if (!callgrind)
      std::printf("minute  rss_kib  play_frame_ms  play_frames  live_objects  textures  runs\n");
    for (long m = 1; m <= minutes; ++m) {
      const bool collect = callgrind && (m == 1 || m == minutes);
      std::vector<double> ms;
      for (long i = 0; i < minute; ++i) {
        const bool playing = s.PlayPage() != nullptr;
        const std::uint64_t frame = s.engine().frame_count() + 1;
        const bool ending = std::binary_search(known_ends.begin(), known_ends.end(), frame);
        const int before = s.runs_ended();
        const Clock::time_point t0 = Clock::now();
        s.Frame(collect && playing && !ending);
        const double t = Ms(Clock::now() - t0);
        if (s.runs_ended() != before)
          ends.push_back(frame);
        else if (playing)
          ms.push_back(t);
      }
      if (collect) CALLGRIND_DUMP_STATS_AT(m == 1 ? "minute 1" : "last minute");
      steady_frames.push_back(static_cast<long>(ms.size()));
      minute_ms.push_back(Median(ms));
      minute_rss.push_back(RssKib());
      if (collect)
        std::printf("minute %ld: %zu play frames collected\n", m, ms.size());
      else if (!callgrind && (m <= 5 || m % 10 == 0 || m == minutes))
        std::printf("%6ld  %7ld  %13.4f  %11zu  %12zu  %8zu  %4d\n", m, minute_rss.back(),
                    minute_ms.back(), ms.size(), s.engine().object_count(),
                    s.engine().textures().size(), s.runs_ended());
      std::fflush(stdout);
    }
    const double wall = Ms(Clock::now() - start) / 1000;
    std::printf("simulated %ld min in %.1f s of wall time; %d runs\n", minutes, wall,
                s.runs_ended());
    if (!callgrind) {
      std::printf("kept for --report: %zu sounds, %zu host commands\n", s.recorded_sounds(),
                  s.recorded_commands());
      std::printf("rss after the last minute / after minute 1: %.3f (target: at most 1.05)\n",
                  static_cast<double>(minute_rss.back()) / static_cast<double>(minute_rss.front()));
      std::printf("median play frame, last minute / minute 1: %.3f\n",
                  minute_ms.back() / minute_ms.front());
    }
  }
  RemoveDir(dir);
  if (callgrind && ends != known_ends) {
    std::fprintf(stderr, "this run and the native one differ: the counts are not exact\n");
    return 1;
  }
  if (!ends_out.empty()) {
    std::ofstream out(ends_out);
    for (std::uint64_t f : ends) out << f << "\n";
  }
  return 0;
}

// Spawns argv with its standard output thrown away and its standard error
// read here: the time until `until` appears in it (empty: until the exit).
// Negative when the run fails or never prints it.
int Usage();

struct StartTime {
  double ms = -1;  // wall time to `until` (or the exit)
  double cpu = 0;  // the process's user + system time over its whole run
};

StartTime TimeOneStart(char** argv, const std::string& until) {
  int err[2];
  if (pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = 0;
  const Clock::time_point t0 = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (spawned != 0) {
    std::perror("posix_spawn");
    close(err[0]);
    return {};
  }
  std::string text;
  double ms = -1;
  char buffer[4096];
  for (ssize_t got; (got = read(err[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
    if (ms < 0 && !until.empty() && text.find(until) != std::string::npos)
      ms = Ms(Clock::now() - t0);
  }
  close(err[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (until.empty()) ms = Ms(Clock::now() - t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d):\n%s", argv[0], status, text.c_str());
    return {};
  }
  if (ms < 0)
    std::fprintf(stderr, "%s never printed '%s':\n%s", argv[0], until.c_str(), text.c_str());
  auto millis = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return {ms, millis(usage.ru_utime) + millis(usage.ru_stime)};
}

// One command of a start-up comparison: [--until TEXT] EXE ARGS..., up to
// the next "--then".
struct StartCommand {
  std::string until;
  std::vector<char*> argv;  // null-terminated
  std::vector<double> ms, cpu;
};

// Runs the commands in rounds, each once a round in the given order, so
// that a machine that slows down or speeds up (another job, the clock's
// frequency) weighs on all of them alike; the ratios to the first command
// are taken within each round and their median printed.
int Startup(int n, char** argv) {
  std::vector<StartCommand> commands(1);
  for (; *argv; ++argv) {
    StartCommand& c = commands.back();
    if (std::strcmp(*argv, "--then") == 0) {
      commands.emplace_back();
    } else if (c.argv.empty() && std::strcmp(*argv, "--until") == 0 && argv[1]) {
      c.until = *++argv;
    } else {
      c.argv.push_back(*argv);
    }
  }
  for (StartCommand& c : commands) {
    if (c.argv.empty()) return Usage();
    c.argv.push_back(nullptr);
  }
  std::vector<std::vector<double>> ratio(commands.size()), cpu_ratio(commands.size());
  for (int i = 0; i < n; ++i) {
    for (StartCommand& c : commands) {
      const StartTime one = TimeOneStart(c.argv.data(), c.until);
      if (one.ms < 0) return 1;
      c.ms.push_back(one.ms);
      c.cpu.push_back(one.cpu);
    }
    for (std::size_t k = 0; k < commands.size(); ++k) {
      ratio[k].push_back(commands[k].ms.back() / commands[0].ms.back());
      cpu_ratio[k].push_back(commands[k].cpu.back() / std::max(commands[0].cpu.back(), 0.01));
    }
  }
  for (std::size_t k = 0; k < commands.size(); ++k) {
    const StartCommand& c = commands[k];
    std::printf(
        "%zu: %.2f ms median of %d runs (min %.2f, cpu %.1f ms), x %.3f of the first (cpu x "
        "%.3f)\n",
        k + 1, Median(c.ms), n, *std::min_element(c.ms.begin(), c.ms.end()), Median(c.cpu),
        Median(ratio[k]), Median(cpu_ratio[k]));
  }
  return 0;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: game_bench count figure|box2d|play|play-drawn N [VELOCITY POSITION CONTINUOUS]\n"
      "       game_bench frame [FRAMES] [--trace-allocs]\n"
      "       game_bench endless [FRAMES] [--ends-out FILE | --callgrind FILE]\n"
      "       game_bench startup N [--until TEXT] EXE ARGS... [--then [--until TEXT] EXE "
      "ARGS...]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  rw::SetLogLevel(rw::LogLevel::Warning);
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "count" && (argc == 4 || argc == 7)) {
    bench::Box2DSettings box2d;
    if (argc == 7) {
      box2d.velocity_iterations = std::atoi(argv[4]);
      box2d.position_iterations = std::atoi(argv[5]);
      box2d.continuous = std::atoi(argv[6]) != 0;
    }
    return Count(argv[2], std::atol(argv[3]), box2d);
  }
  if (mode == "frame") {
    int frames = 3000;
    bool trace = false;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--trace-allocs") == 0)
        trace = true;
      else
        frames = std::atoi(argv[i]);
    }
    return Frame(frames, trace);
  }
  if (mode == "endless") {
    long frames = 216000;
    std::string ends_out, ends_in;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--ends-out") == 0 && i + 1 < argc)
        ends_out = argv[++i];
      else if (std::strcmp(argv[i], "--callgrind") == 0 && i + 1 < argc)
        ends_in = argv[++i];
      else
        frames = std::atol(argv[i]);
    }
    return Endless(frames, ends_out, ends_in);
  }
  if (mode == "window" && argc >= 5) {
    std::vector<std::pair<int, int>> sizes;
    bool trace = false;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--trace-allocs") == 0)
        trace = true;
      else if (i + 1 < argc)
        sizes.emplace_back(std::atoi(argv[i]), std::atoi(argv[i + 1])), ++i;
    }
    return Window(std::atoi(argv[2]), sizes, trace);
  }
  if (mode == "tile-segments" && argc == 4) return TileSegments(std::atoi(argv[2]), argv[3]);
  if (mode == "startup" && argc >= 4) return Startup(std::atoi(argv[2]), argv + 3);
  return Usage();
}
