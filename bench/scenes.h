#pragma once
// The scenes the benchmarks step, shared by the Google Benchmark timings
// and the instruction counts under callgrind:
//
//   The swing:    both physics scenes play the same script, one cycle of
//                 kSwingCycle steps: the body starts at rest at the same
//                 place under a ceiling bar; a rope flies to an anchor on
//                 the bar, sticks, shortens and drags the body up, lets go;
//                 a second rope from the other hand does the same further
//                 ahead; then the body falls, lands on the floor and stays
//                 there until the cycle starts again (at rest once more).
//   FigureScene:  the figure and its two ropes among 20 collision areas
//                 spread over three segments; one step = the figure's hit
//                 test and one update (11 points, 10 links, two 10-point
//                 ropes). With n figures: n such figures side by side in
//                 one world, each over its own copy of the 20 areas (4000
//                 design units apart), all of them testing the one list of
//                 every area, as the play page's figure tests its list.
//   Box2DScene:   the same swing in Box2D (box2d_scene.cpp): an 11-body
//                 ragdoll of the figure's equal masses on 10 distance
//                 joints of the figure's lengths colliding with 20 static
//                 boxes, two 10-body ropes of light links from its hands
//                 that collide with nothing (as the figure's ropes do; only
//                 the flying tip tests for an area); a stuck rope pulls the
//                 hand with a shortening distance joint; the figure's
//                 gravity, damping and posture pushes; one 60 Hz step at
//                 the given solver settings.
//   GameSession:  the whole game as `ropewick --headless` runs it (real
//                 services in a data folder of its own, the real scene,
//                 templates and segments), with a bot that plays: on the
//                 play page it taps at random points now and then, on any
//                 other page it presses "Play".

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/app.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/render_software.h"
#include "play/line.h"
#include "play/vec.h"

class GameControl;
class Human;
class MainPage;

namespace bench {

// Steps of one swing cycle, and the warm-up both scenes get before they
// are measured (whole cycles, so every measured stretch starts alike).
constexpr int kSwingCycle = 300;
constexpr int kWarmUpSteps = 2 * kSwingCycle;

class FigureScene {
 public:
  explicit FigureScene(int figures = 1);
  void Step();
  float HeadX() const;
  float HeadY() const;  // design units, of the first figure
  // Notes how deep the first figure's body points are in its areas now;
  // the deepest so far in design units (0 when none was inside one).
  void TrackPenetration();
  float max_penetration() const { return max_penetration_; }
  // Every point of the figures and their ropes has finite coordinates.
  bool Finite() const;
  const Human& human() const { return *figures_.front().human; }

 private:
  struct Figure {
    Human* human = nullptr;
    float dx = 0;            // design units from the first figure's place
    std::vector<Vec> start;  // every point as laid out at the start
  };
  void Respawn(Figure& f);

  rw::Engine engine_;
  SceneObjectList areas_;
  std::vector<Figure> figures_;
  std::uint64_t steps_ = 0;
  float max_penetration_ = 0;
};

// Box2D's solver work per step. Box2D's usual setting for games is 8
// velocity and 3 position iterations with continuous collision; the
// benchmark looks for the lightest that keeps the ragdoll as shallow in
// the blocks as the figure's points get.
struct Box2DSettings {
  int velocity_iterations = 8;
  int position_iterations = 3;
  bool continuous = true;
};

class Box2DScene {
 public:
  explicit Box2DScene(Box2DSettings settings = {});
  void Step();
  float HeadX() const { return parts_[0]->GetPosition().x; }
  // Body point i (the figure's numbering) in design units (as the figure's).
  float PartX(int i) const;
  float PartY(int i) const;
  float HeadDesignX() const { return PartX(0); }
  float HeadDesignY() const { return PartY(0); }
  bool Finite() const;
  // Notes how deep the ragdoll is in the boxes now (not part of a step).
  void TrackPenetration();
  // The deepest any ragdoll body's centre has got into a static box so
  // far, in design units (0 when none did), measured as the figure's
  // points are; the ropes do not collide.
  float max_penetration() const { return max_penetration_; }
  // Whether a rope holds the hand now (for the pictures of the swing).
  bool Holding() const { return ropes_[0].hold || ropes_[1].hold; }
  // The hand of rope r (0: the left hand's) and its link i, in design units.
  float RopeX(int r, int i) const;
  float RopeY(int r, int i) const;

 private:
  struct Rope {
    int hand = 0;
    b2Body* links[10] = {};
    b2DistanceJoint* joints[10] = {};  // joints[0] holds links[0] to the hand
    b2DistanceJoint* hold = nullptr;   // stuck: the spring from the hand to the anchor
    b2Joint* tip_hold = nullptr;       // stuck: the chain's tip on the anchor
    b2Vec2 tip, step;                  // flying: the tip and its move per step
    int flying = 0, stuck = 0;         // steps left
    float reach = 0;                   // stuck: hand to anchor when it stuck (metres)
  };
  void Respawn();
  void Fire(Rope& rope, float aim_x, float aim_y);
  void StepRope(Rope& rope);
  void SetLinkLength(Rope& rope, float length);
  void LetGo(Rope& rope);
  void Animate();
  void Nudge(int part, float dx, float dy);
  void SetGround(bool ground);
  bool Touching() const;

  Box2DSettings settings_;
  b2World world_;
  b2Body* boxes_[20] = {};
  b2Body* parts_[11] = {};
  Rope ropes_[2];
  std::vector<b2Vec2> start_;  // every dynamic body's first position
  float ragdoll_mass_ = 0;
  int on_ground_ = 0;  // steps of ground mode left, as the figure's
  int walk_state_ = 0;
  bool ground_gravity_ = false;  // the gravity scales are the ground's
  std::uint64_t steps_ = 0;
  float max_penetration_ = 0;
};

class GameSession {
 public:
  // data_dir: a fresh folder (preferences and cache); it is not removed.
  GameSession(const std::string& data_dir, std::uint64_t seed);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // The bot's input for this frame, then one engine frame of 1/60 s. With
  // `collect`, callgrind collects during the engine frame only.
  void Frame(bool collect = false);
  rw::Engine& engine() { return engine_; }
  // Draws the frames with backend; null: as `ropewick --headless` does, with
  // a software renderer that draws nothing until asked.
  void SetDrawing(rw::RenderBackend* backend);
  // The play page while a run is going on (a figure in play), else null.
  MainPage* PlayPage() const;
  // What the headless audio device and the host have recorded for --report
  // (they keep every sound and every command of the session).
  std::size_t recorded_sounds();
  std::size_t recorded_commands() const;
  // Runs ended since the session began.
  int runs_ended() const { return runs_ended_; }
  // Frames until a run is going on; false if none began within `limit`.
  bool RunUntilPlaying(int limit);

 private:
  void Bot();
  bool PressButton(const char* name);
  GameControl* Controller() const;

  rw::AppOptions options_;
  rw::ScopedAudioService audio_;
  rw::AppServices services_;
  rw::Engine engine_;
  rw::SoftwareRenderer quiet_{800, 480};
  std::uint64_t bot_state_;
  int wait_frames_ = 30;  // frames until the bot's next tap
  int release_in_ = -1;   // frames until the pressed finger lifts
  float tap_x_ = 0, tap_y_ = 0;
  bool was_playing_ = false;
  int runs_ended_ = 0;
  mutable rw::ObjectRef controller_;
};

}  // namespace bench
