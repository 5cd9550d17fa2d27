#pragma once
// The scenes the benchmarks step, shared by the Google Benchmark timings
// and the instruction counts under callgrind:
//
//   FigureScene:  the figure and its two ropes among 20 collision areas
//                 spread over three segments; one step = the figure's hit
//                 test and one update (11 points, 10 links, two 10-point
//                 ropes), with a rope shot now and then.
//   Box2DScene:   the closest Box2D scene: an 11-body ragdoll on 10
//                 distance joints and two 10-body ropes on distance joints
//                 hanging from its hands, 20 static boxes, stepped at 60 Hz
//                 with 8 velocity and 3 position iterations.
//   GameSession:  the whole game as `ropewick --headless` runs it (real
//                 services in a data folder of its own, the real scene,
//                 templates and segments), with a bot that plays: on the
//                 play page it taps at random points now and then, on any
//                 other page it presses "Play".

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "engine/engine.h"
#include "play/line.h"

class Human;
class MainPage;

namespace bench {

class FigureScene {
 public:
  FigureScene();
  void Step();
  float HeadX() const;

 private:
  rw::Engine engine_;
  SceneObjectList areas_;
  Human* human_ = nullptr;
  std::uint64_t steps_ = 0;
};

class Box2DScene {
 public:
  Box2DScene();
  void Step();
  float HeadX() const { return parts_[0]->GetPosition().x; }

 private:
  b2World world_{b2Vec2(0, 10)};
  b2Body* parts_[11] = {};
  std::uint64_t steps_ = 0;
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

  rw::AppOptions options_;
  rw::ScopedAudioService audio_;
  rw::AppServices services_;
  rw::Engine engine_;
  std::uint64_t bot_state_;
  int wait_frames_ = 30;  // frames until the bot's next tap
  int release_in_ = -1;   // frames until the pressed finger lifts
  float tap_x_ = 0, tap_y_ = 0;
  bool was_playing_ = false;
  int runs_ended_ = 0;
};

}  // namespace bench
