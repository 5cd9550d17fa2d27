// The playability bot: plays one run of the real game headless, choosing
// where to tap from the figure and the collision areas in play, and writes
// what it did as an input script that replays the run in `ropewick`.
//
//   ropewick_bot --seed S [--goal D] [--script FILE] [game options...]
//
// It presses the menu's play button, then before each tap looks at the
// figure (body points and ropes) and, for a fan of directions from the tip
// of the rope whose turn it is, follows the positions the rope's tip would
// be tested at (18 design units apart, the first 14) until one lies on a
// collision area of the segments in play. The best such anchor (ahead of
// the figure and above it) is where the tap goes. The run stops when it
// ends or when the distance reaches the goal (default 20000 design units,
// more than one whole cycle of segments).
//
// It prints one line: "seed S distance D frames F" and the input script
// (with --script) holds the taps and a quit at the last frame, so
//   ropewick --headless --seed S --frames F+1 --input FILE --report
// plays the same run.
//
// Sections: design points; the Bot (taps and the input script, choosing
// a tap: candidates, look-ahead, aim); main (flags, the run, the output).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bridge/desktop_host.h"
#include "data/game_settings.h"
#include "engine/engine.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "pages/main_page.h"
#include "pages/menu_page.h"
#include "pages/run_report.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "play/human.h"
#include "play/wire.h"
#include "score/game_score.h"
#include "score/game_score_script.h"
#include "stage/coordinate_system.h"
#include "stage/game_button.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRopeStep = 18;  // design units per rope update
constexpr int kTestedPositions = 14;

struct Design {
  float x = 0, y = 0;
};

rw::Vec2 DesignToWorld(Design d) {
  return {CoordinateSystem::FlashXToWorldX(d.x) / 100, CoordinateSystem::FlashYToWorldY(d.y) / 100};
}

class Bot : public rw::FrameService {
 public:
  explicit Bot(rw::Engine& engine) : engine_(engine) {}

  void OnFrame(rw::Engine& engine) override {
    const int frame = frame_++;
    if (done_) return;
    GameControl* control = SceneController(engine);
    PageInterface* page = control ? control->CurrentPage() : nullptr;
    if (pending_up_) {
      Queue(frame, rw::InputKind::Up, up_x_, up_y_);
      pending_up_ = false;
      cooldown_ = 2;
      return;
    }
    if (auto* menu = dynamic_cast<MenuPage*>(page)) {
      if (!started_ && frame > 30 && menu->Go) {
        const rw::Vec2 c = menu->Go->gameObject()->WorldTransform().Apply({});
        const rw::Vec3 px = engine.WorldToScreenPoint({c.x, c.y, 0});
        Tap(frame, px.x, px.y);
        started_ = true;
      }
      return;
    }
    auto* play = dynamic_cast<MainPage*>(page);
    if (RolloutDone(frame, play)) return;
    if (!play) {
      if (started_ && RunReport::last_score) Finish(frame, *RunReport::last_score);
      return;
    }
    if (play->GameScore_Obj && play->GameScore_Obj->Num) {
      const int score = play->GameScore_Obj->Num->crrrentScore;
      if (score >= goal) {
        if (rollout_) Report(1e6f);  // a look-ahead copy never finishes the run itself
        Finish(frame, score);
        return;
      }
    }
    if (!play->human) return;
    if (cooldown_ > 0) {
      --cooldown_;
      return;
    }
    Decide(frame, *play);
  }

  bool in_rollout() const { return rollout_; }
  int goal = 20000;
  int distance = 0;
  int last_frame = 0;
  bool done_ = false;
  std::vector<std::string> script;

 private:
  // A press now and its release at the next frame, at screen pixels.
  void Tap(int frame, float x, float y) {
    up_x_ = std::round(x);
    up_y_ = std::round(y);
    Queue(frame, rw::InputKind::Down, up_x_, up_y_);
    pending_up_ = true;
  }

  // Queued now, the event is applied at the start of the next frame: the
  // script line gets a time between this frame's and the next one's.
  void Queue(int frame, rw::InputKind kind, float x, float y) {
    engine_.QueueInput({kind, x, y});
    char line[96];
    std::snprintf(line, sizeof line, "%.6f %s %.0f %.0f", (frame + 0.5) / 60.0,
                  kind == rw::InputKind::Down ? "down" : "up", static_cast<double>(x),
                  static_cast<double>(y));
    script.emplace_back(line);
  }

  void Finish(int frame, int score) {
    distance = score;
    last_frame = frame;
    done_ = true;
    engine_.QueueInput({rw::InputKind::Quit});
    char line[64];
    std::snprintf(line, sizeof line, "%.6f quit", (frame + 0.5) / 60.0);
    script.emplace_back(line);
  }

  static bool Busy(const Wire* w) { return w && w->fired > 0; }
  static bool Stuck(const Wire* w) { return w && w->hit > 0; }

  struct Candidate {
    float score = 0;
    float dx = 0, dy = 0;  // direction from the rope's tip
    int steps = 0;         // rope updates until it catches; 0 = nothing in reach
  };

  void Decide(int frame, MainPage& play) {
    Human& h = *play.human;
    Wire* next = h.use_left ? h.left_wire : h.right_wire;
    Wire* other = h.use_left ? h.right_wire : h.left_wire;
    if (!next || !other) return;
    // Wait for a rope in flight that is going to catch; one that misses
    // does not hold the next shot back.
    const bool flying = (Busy(next) && !Stuck(next)) || (Busy(other) && !Stuck(other));
    if (flying && frame < catch_expected_until_) return;
    // Fire when nothing holds the figure, or when the holding rope is about
    // to let go; a tap on a busy rope only passes the turn.
    bool want = false;
    float ahead_of = -1e9f;
    if (!Busy(next) && !Busy(other)) {
      want = true;
    } else if (Stuck(other) && !Busy(next) && other->hit <= release_window) {
      want = true;
      ahead_of = other->xtarget;
    } else if (Stuck(next) && !Busy(other) && next->hit <= release_window) {
      // The idle rope is not next: pass the turn with a tap that fires nothing.
      const rw::Vec3 px = engine_.WorldToScreenPoint({0, 1.2f, 0});
      Tap(frame, px.x, px.y);
      return;
    }
    if (Busy(other) && !Stuck(other) && !Busy(next)) want = true;  // the shot in flight misses
    if (!want) return;
    std::vector<Candidate> candidates = Candidates(play, *next, ahead_of);
    std::size_t pick = 0;
    if (!rollout_ && lookahead > 0 && candidates.size() > 1) {
      pick = LookAhead(frame, candidates);
      if (rollout_) return;  // a look-ahead copy: its choice is already made
    }
    if (pick >= candidates.size()) return;  // waiting is best
    Fire(frame, play, *next, candidates[pick]);
  }

  void Fire(int frame, MainPage& play, const Wire& rope, const Candidate& c) {
    Design aim;
    if (!AimPoint(play, rope, c, aim)) return;
    // Fired two or three frames from now, then one update per two frames.
    catch_expected_until_ = c.steps > 0 ? frame + 6 + 2 * c.steps : 0;
    const rw::Vec2 w = DesignToWorld(aim);
    const rw::Vec3 px = engine_.WorldToScreenPoint({w.x, w.y, 0});
    Tap(frame, px.x, px.y);
  }

  // Tries each candidate (and waiting) in a copy of this process that plays
  // on for a second and a half with the plain choice, and keeps the one
  // that leaves the figure furthest ahead and alive.
  std::size_t LookAhead(int frame, const std::vector<Candidate>& candidates) {
    const std::size_t n = std::min<std::size_t>(candidates.size(), 5);
    std::vector<float> values(n + 1, -1e9f);
    std::vector<std::pair<pid_t, int>> children;
    for (std::size_t i = 0; i <= n; ++i) {
      int fds[2];
      if (pipe(fds) != 0) return 0;
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid < 0) return 0;
      if (pid == 0) {
        close(fds[0]);
        rollout_ = true;
        rollout_fd_ = fds[1];
        rollout_end_ = frame + lookahead;
        GameControl* control = SceneController(engine_);
        auto* play = control ? dynamic_cast<MainPage*>(control->CurrentPage()) : nullptr;
        if (i < n && play && play->human) {
          Human& h = *play->human;
          Fire(frame, *play, *(h.use_left ? h.left_wire : h.right_wire), candidates[i]);
        }
        return 0;  // the copy goes on playing; its OnFrame ends it
      }
      close(fds[1]);
      children.emplace_back(pid, fds[0]);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
      float v = -1e9f;
      if (read(children[i].second, &v, sizeof v) == static_cast<ssize_t>(sizeof v)) values[i] = v;
      close(children[i].second);
      waitpid(children[i].first, nullptr, 0);
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i <= n; ++i)
      if (values[i] > values[best]) best = i;
    return best == n ? candidates.size() : best;
  }

  // In a look-ahead copy: at its last frame, or when the run is over,
  // report how well it went and leave.
  bool RolloutDone(int frame, MainPage* play) {
    if (!rollout_) return false;
    const bool alive = play && play->human;
    if (alive && frame < rollout_end_) return false;
    if (!alive && RunReport::last_score) Report(-1e6f + static_cast<float>(frame));
    float value = -1e6f + static_cast<float>(frame);
    if (alive) {
      const Vec& hip = play->human->pts[2];
      value = hip.x;
      if (hip.y > 360) value -= (hip.y - 360) * 3;  // low over a pit is close to lost
      if (hip.y < 60) value -= (60 - hip.y) * 2;    // pinned under the top edge
    }
    Report(value);
  }

  [[noreturn]] void Report(float value) {
    (void)!write(rollout_fd_, &value, sizeof value);
    _exit(0);
  }

  // Directions from the rope's tip whose tested positions reach an area,
  // best first (ahead of where the figure is heading and above it).
  std::vector<Candidate> Candidates(MainPage& play, const Wire& rope, float ahead_of) {
    const Human& h = *play.human;
    std::set<const rw::GameObject*> areas;
    for (const rw::ObjectRef& a : play.areas)
      if (const rw::GameObject* o = engine_.Resolve(a)) areas.insert(o);
    const Vec& tip = rope.top();
    const Vec& hip = h.pts[2];
    const float vx = hip.x - hip.px, vy = hip.y - hip.py;
    std::vector<Candidate> out;
    for (int i = 0; i <= 100; ++i) {
      const double angle = (-178.0 + 1.8 * i) * kPi / 180;  // y down: negative is up
      const float dx = static_cast<float>(std::cos(angle)),
                  dy = static_cast<float>(std::sin(angle));
      for (int k = 1; k <= kTestedPositions; ++k) {
        const Design p{tip.x + dx * kRopeStep * static_cast<float>(k),
                       tip.y + dy * kRopeStep * static_cast<float>(k)};
        const rw::GameObject* g = engine_.OverlapPoint(DesignToWorld(p));
        if (!g || !areas.count(g)) continue;
        const float future_x = hip.x + vx * 8;
        const float future_y = hip.y + vy * 8;
        float score = p.x - future_x;
        const float above = future_y - p.y;
        score += above > 60 ? 60 : above * 1.5f - (above < 0 ? 60 : 0);
        if (p.x < ahead_of + 30) score -= 200;
        if (p.y > 330) score -= 150;
        score -= static_cast<float>(k) * 2;
        out.push_back({score, dx, dy, k});
        break;
      }
    }
    std::sort(out.begin(), out.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    // Keep directions at least 5 degrees apart.
    std::vector<Candidate> distinct;
    for (const Candidate& c : out) {
      bool close_to = false;
      for (const Candidate& d : distinct)
        if (c.dx * d.dx + c.dy * d.dy > 0.9962f) close_to = true;
      if (!close_to) distinct.push_back(c);
    }
    if (distinct.empty()) distinct.push_back({-1e9f, 0.7f, -0.7f, 0});  // far ahead and up
    if (trace && !rollout_) {
      const Candidate& c = distinct.front();
      std::fprintf(stderr, "hip %.0f,%.0f v %.1f,%.1f best %.0f dir %.2f,%.2f of %zu\n",
                   static_cast<double>(hip.x), static_cast<double>(hip.y), static_cast<double>(vx),
                   static_cast<double>(vy), static_cast<double>(c.score), static_cast<double>(c.dx),
                   static_cast<double>(c.dy), distinct.size());
    }
    return distinct;
  }

  // A point in the candidate's direction that lies on the screen and away
  // from the pause button in its top-left corner.
  bool AimPoint(MainPage& play, const Wire& rope, const Candidate& c, Design& aim) {
    (void)play;
    const Vec& tip = rope.top();
    const float camera_left =
        CoordinateSystem::WorldXToFlashX(engine_.main_camera()->position().x * 100) - 400;
    for (float r = 240; r > 20; r -= 10) {
      const Design p{tip.x + c.dx * r, tip.y + c.dy * r};
      const float sx = p.x - camera_left, sy = p.y;
      if (sx < 4 || sx > 796 || sy < 4 || sy > 476) continue;
      if (sx < 80 && sy < 80) continue;
      aim = p;
      return true;
    }
    return false;
  }

 public:
  int release_window = 12;
  bool trace = false;
  int lookahead = 150;  // frames a look-ahead copy plays on; 0 = none

 private:
  bool rollout_ = false;
  int rollout_fd_ = -1;
  int rollout_end_ = 0;
  rw::Engine& engine_;
  int frame_ = 0;
  bool started_ = false;
  bool pending_up_ = false;
  float up_x_ = 0, up_y_ = 0;
  int cooldown_ = 0;
  int catch_expected_until_ = 0;
};

Bot* g_bot = nullptr;

}  // namespace

int main(int argc, char** argv) {
  RegisterGameSettings();
  // The bot's own flags; the rest go to the game's option parser.
  std::vector<char*> game_args{argv[0]};
  std::string script_file;
  int goal = 20000;
  int release_window = 12;
  bool trace = false;
  int lookahead = 150;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--script" && i + 1 < argc) {
      script_file = argv[++i];
    } else if (flag == "--goal" && i + 1 < argc) {
      goal = std::atoi(argv[++i]);
    } else if (flag == "--lookahead" && i + 1 < argc) {
      lookahead = std::atoi(argv[++i]);
    } else if (flag == "--trace") {
      trace = true;
    } else if (flag == "--release-window" && i + 1 < argc) {
      release_window = std::atoi(argv[++i]);
    } else {
      game_args.push_back(argv[i]);
    }
  }
  rw::AppOptions options =
      rw::ParseAppOptions(static_cast<int>(game_args.size()), game_args.data());
  options.headless = true;
  options.mute = true;
  options.input_file.clear();
  // Preferences in memory (a folder that cannot be made): the look-ahead
  // copies of the process must not share a database file.
  options.data_dir = "/proc/self/no-such-folder";
  if (options.frames == 600) options.frames = 60 * 60 * 8;  // at most eight minutes of play
  rw::GameHooks hooks;
  hooks.setup = [goal, release_window, trace, lookahead](rw::Engine& engine,
                                                         const rw::AppOptions& o) {
    BuildGameScene(engine, o);
    g_bot = &engine.OwnedService<Bot>();
    g_bot->goal = goal;
    g_bot->release_window = release_window;
    g_bot->trace = trace;
    g_bot->lookahead = lookahead;
  };
  int distance = 0, frames = 0;
  std::vector<std::string> script;
  hooks.make_host = MakeGameHost;
  hooks.on_exit = [&](rw::Engine& engine, const rw::AppOptions&) {
    if (!g_bot) return;
    if (g_bot->in_rollout()) _exit(0);  // a look-ahead copy out of frames: no result
    if (!g_bot->done_) {
      // Out of frames while still playing: the distance so far.
      GameControl* control = SceneController(engine);
      auto* play = control ? dynamic_cast<MainPage*>(control->CurrentPage()) : nullptr;
      if (play && play->GameScore_Obj && play->GameScore_Obj->Num)
        g_bot->distance = play->GameScore_Obj->Num->crrrentScore;
      g_bot->last_frame = options.frames - 1;
    }
    distance = g_bot->distance;
    frames = g_bot->last_frame;
    script = g_bot->script;
  };
  rw::ScopedAudioService audio(rw::BuildBackend().OpenAudioDevice(true), true);
  const int result = rw::RunHeadless(options, hooks, rw::BuildBackend());
  if (!script_file.empty()) {
    std::ofstream out(script_file);
    out << "# ropewick_bot --seed " << options.seed << ": distance " << distance << "\n";
    for (const std::string& line : script) out << line << "\n";
  }
  std::printf("seed %llu distance %d frames %d\n", static_cast<unsigned long long>(options.seed),
              distance, frames);
  return result;
}
