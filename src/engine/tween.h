#pragma once
// Tweens: a scene object's world position or local scale animated over
// engine time. Five kinds: move-to, move-from, scale-to, scale-from and
// shake-scale.
//
//   rw::TweenParams p;
//   p.y = source_y - 0.06f;  // world units; x and z untouched
//   p.time = 0.2f;
//   rw::MoveTo(gameObject(), p);
//
// Contracts:
// - Tweens advance once per frame (a frame service, after the per-frame
//   steps) by the frame's engine time. They do not look at any game pause,
//   so a window animates while the game is paused. A tween on an object
//   that is not active in the hierarchy holds still until it is active again.
// - A tween whose object is destroyed ends quietly: no value is written and
//   no completion is sent.
// - A "to" tween goes from the value the object has when the tween starts
//   (after its delay) to the target. A "from" tween puts the object on the
//   given value at once and goes back to the value the object had when the
//   tween was made.
// - A new position tween on an object replaces a running position tween on
//   it, and a new scale or shake tween replaces a running scale or shake
//   tween (a replaced shake first puts its rest scale back); the replaced
//   tween sends no completion.
// - At the end the value is exactly the end value, then the completion
//   message (if any) is sent to its target (default: the tweened object).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/value.h"

namespace rw {

enum class Ease { OutExpo, OutBack, InBack, Linear };

// "easeOutBack", "easeInBack", "linear"; anything else is the default, ease-out-expo.
Ease EaseFromName(std::string_view name);
// Progress 0..1 along the curve. OutExpo reaches exactly 1 at t = 1.
float EaseProgress(Ease ease, float t);

struct TweenParams {
  // Target (to) or start (from) value per axis: world units for position,
  // scale factors for scale, the largest offset for a shake. An absent
  // axis is left as it is (a shake: not shaken).
  std::optional<float> x, y, z;
  float time = 1;              // seconds, > 0 (0 or less jumps to the end at the first step)
  float delay = 0;             // seconds before the tween starts
  Ease ease = Ease::OutExpo;   // not used by shakes
  std::string oncomplete;      // named message sent at the end; empty = none
  ObjectRef oncompletetarget;  // none = the tweened object
  Value oncompleteparams;      // the message's argument

  // Sets all three axes.
  TweenParams& Axes(Vec3 v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
  }
};

enum class TweenKind { MoveTo, MoveFrom, ScaleTo, ScaleFrom, ShakeScale };

class Tweens : public FrameService {
 public:
  explicit Tweens(Engine& engine) : engine_(engine) {}
  // The tweens of this engine.
  static Tweens& Of(Engine& engine) { return engine.OwnedService<Tweens>(); }

  void Add(GameObject* object, TweenKind kind, const TweenParams& params);
  // Ends every tween on the object without completion messages (a shake puts its rest scale back).
  void Stop(GameObject* object);
  // Running or waiting tweens on the object.
  std::size_t CountOn(const GameObject* object) const;
  std::size_t size() const { return tweens_.size(); }

  void OnFrame(Engine& engine) override;

 private:
  struct Tween {
    ObjectRef object;
    TweenKind kind = TweenKind::MoveTo;
    TweenParams params;
    bool started = false;
    float elapsed = 0;  // seconds since creation, counted while the object is active
    Vec3 start, end;    // end = rest value for a shake
    bool done = false;
  };
  static bool IsScaleKind(TweenKind kind) {
    return kind != TweenKind::MoveTo && kind != TweenKind::MoveFrom;
  }
  void Begin(Tween& t, GameObject& object);
  void Apply(Tween& t, GameObject& object, float progress);

  Engine& engine_;
  std::vector<Tween> tweens_;
};

// Shorthands on the object's engine.
void MoveTo(GameObject* object, const TweenParams& params);
void MoveFrom(GameObject* object, const TweenParams& params);
void ScaleTo(GameObject* object, const TweenParams& params);
void ScaleFrom(GameObject* object, const TweenParams& params);
// Shakes the local scale by up to the given amount per axis, fading out over time, then puts it
// back.
void ShakeScale(GameObject* object, const TweenParams& params);

}  // namespace rw
