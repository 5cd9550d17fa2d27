/*
 * Keeps a list of tweens and advances them once a frame. Add ends the tweens a new one conflicts
 * with and appends it; OnFrame then finds the object, counts time through the delay, calls Begin
 * once and Apply at each step, and sends the completion message last. Ended tweens are only marked
 * done, and OnFrame erases them after its loop, so a message handler that adds or stops tweens
 * does not shift the indices in use.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

namespace rw {
namespace {

Vec3 WithAxes(Vec3 base, const TweenParams& p) {
  if (p.x) base.x = *p.x;
  if (p.y) base.y = *p.y;
  if (p.z) base.z = *p.z;
  return base;
}

bool IsFromKind(TweenKind kind) {
  return kind == TweenKind::MoveFrom || kind == TweenKind::ScaleFrom;
}
bool IsMoveKind(TweenKind kind) {
  return kind == TweenKind::MoveTo || kind == TweenKind::MoveFrom;
}

Vec3 Read(const GameObject& o, TweenKind kind) {
  return IsMoveKind(kind) ? o.position() : o.localScale();
}
void Write(GameObject& o, TweenKind kind, Vec3 v) {
  if (IsMoveKind(kind))
    o.SetPosition(v);
  else
    o.SetLocalScale(v);
}

}  // namespace

Ease EaseFromName(std::string_view name) {
  if (name == "easeOutBack") return Ease::OutBack;
  if (name == "easeInBack") return Ease::InBack;
  if (name == "linear") return Ease::Linear;
  return Ease::OutExpo;
}

float EaseProgress(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutBack: {
      const float v = t - 1;
      return v * v * (2.70158f * v + 1.70158f) + 1;
    }
    case Ease::InBack:
      // Dips below 0 early on: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088, so the
      // value first moves away from its target.
      return t * t * (2.70158f * t - 1.70158f);
    case Ease::OutExpo:
      break;
  }
  // At t = 1 the formula gives 1 - 2^-10, about 0.999, so the end is returned outright.
  return t >= 1 ? 1.0f : 1.0f - std::exp2(-10.0f * t);
}

void Tweens::Add(GameObject* object, TweenKind kind, const TweenParams& params) {
  if (!object || object->IsDestroying()) return;
  const ObjectRef ref = object->ref();
  for (Tween& old : tweens_) {
    // Position tweens conflict only with position tweens, and scale and shake tweens only with
    // each other, so an object can move and scale at once.
    if (old.done || old.object != ref || IsScaleKind(old.kind) != IsScaleKind(kind)) continue;
    // Without this the new tween could take a shaken scale as its start or end value. Before Begin
    // has run, end holds no rest scale, hence the check on started.
    if (old.kind == TweenKind::ShakeScale && old.started) object->SetLocalScale(old.end);
    old.done = true;
  }
  Tween t;
  t.object = ref;
  t.kind = kind;
  t.params = params;
  if (IsFromKind(kind)) {
    // The object jumps to the start value now, so a delay does not show the old value first.
    t.end = Read(*object, kind);
    // Axes without a parameter start at their end value, so the write below leaves them where they
    // are.
    t.start = WithAxes(t.end, params);
    Write(*object, kind, t.start);
  }
  tweens_.push_back(t);
}

void Tweens::Stop(GameObject* object) {
  if (!object) return;
  for (Tween& t : tweens_) {
    if (t.done || t.object != object->ref()) continue;
    if (t.kind == TweenKind::ShakeScale && t.started) object->SetLocalScale(t.end);
    t.done = true;
  }
}

// Tweens marked done stay in the list until OnFrame erases them; they are left out here, while
// size() still includes them.
std::size_t Tweens::CountOn(const GameObject* object) const {
  if (!object) return 0;
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(),
                    [&](const Tween& t) { return !t.done && t.object == object->ref(); }));
}

void Tweens::Begin(Tween& t, GameObject& object) {
  t.started = true;
  switch (t.kind) {
    case TweenKind::MoveTo:
    case TweenKind::ScaleTo:
      // Read only now, after the delay, so a change made to the object in the meantime becomes the
      // starting point.
      t.start = Read(object, t.kind);
      t.end = WithAxes(t.start, t.params);
      break;
    case TweenKind::ShakeScale:
      t.start = t.end = object.localScale();
      break;
    case TweenKind::MoveFrom:
    case TweenKind::ScaleFrom:
      break;  // set when made
  }
}

void Tweens::Apply(Tween& t, GameObject& object, float progress) {
  const TweenParams& p = t.params;
  // Begins from the object's current value, so an axis without a parameter keeps whatever other
  // code has written to it since the last frame.
  Vec3 v = Read(object, t.kind);
  if (t.kind == TweenKind::ShakeScale) {
    const float fade = 1 - progress;
    auto shake = [&](const std::optional<float>& amount, float rest) {
      // The offset is random at each step and its limit shrinks with progress. An amount of 0.2
      // around a rest of 1 stays within 0.9 to 1.1 at progress 0.5, and progress 1 gives exactly
      // the rest value.
      return amount && progress < 1 ? rest + *amount * fade * engine_.RandomRange(-1.0f, 1.0f)
                                    : rest;
    };
    v = {p.x ? shake(p.x, t.end.x) : v.x, p.y ? shake(p.y, t.end.y) : v.y,
         p.z ? shake(p.z, t.end.z) : v.z};
  } else {
    const float e = progress >= 1 ? 1.0f : EaseProgress(p.ease, progress);
    auto lerp = [e](float a, float b) { return e >= 1 ? b : a + (b - a) * e; };
    if (p.x) v.x = lerp(t.start.x, t.end.x);
    if (p.y) v.y = lerp(t.start.y, t.end.y);
    if (p.z) v.z = lerp(t.start.z, t.end.z);
  }
  Write(object, t.kind, v);
}

void Tweens::OnFrame(Engine& engine) {
  const float dt = engine.delta_time();
  // Completions may add tweens; those begin counting at the next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (tweens_[i].done) continue;
    GameObject* object = engine.Resolve(tweens_[i].object);
    if (!object || object->IsDestroying()) {
      tweens_[i].done = true;
      continue;
    }
    // Skipped before time is added, so both the delay and the run stand still while the object is
    // inactive.
    if (!object->activeInHierarchy()) continue;
    tweens_[i].elapsed += dt;
    if (tweens_[i].elapsed < tweens_[i].params.delay) continue;
    if (!tweens_[i].started) Begin(tweens_[i], *object);
    const float time = tweens_[i].params.time;
    // Time past the delay counts at once: with delay 0.5, time 1 and elapsed 0.75, run is 0.25 and
    // so is progress.
    const float run = tweens_[i].elapsed - tweens_[i].params.delay;
    // A time of 0 or less would make the division meaningless, so it counts as finished.
    const float progress = time > 0 ? std::min(run / time, 1.0f) : 1.0f;
    Apply(tweens_[i], *object, progress);
    if (progress < 1) continue;
    // Marked before the message goes out, so a handler that adds a tween to this object, or counts
    // its tweens, no longer meets this one.
    tweens_[i].done = true;
    const TweenParams params = tweens_[i].params;  // the message may add tweens and move the vector
    if (params.oncomplete.empty()) continue;
    const ObjectRef target =
        params.oncompletetarget.IsNone() ? tweens_[i].object : params.oncompletetarget;
    // The target may be another object than the tweened one and may be gone by now; then no
    // message is sent.
    if (engine.Resolve(target))
      engine.SendMessage(target, params.oncomplete, params.oncompleteparams);
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

void MoveTo(GameObject* o, const TweenParams& p) {
  if (o) Tweens::Of(o->engine()).Add(o, TweenKind::MoveTo, p);
}
void MoveFrom(GameObject* o, const TweenParams& p) {
  if (o) Tweens::Of(o->engine()).Add(o, TweenKind::MoveFrom, p);
}
void ScaleTo(GameObject* o, const TweenParams& p) {
  if (o) Tweens::Of(o->engine()).Add(o, TweenKind::ScaleTo, p);
}
void ScaleFrom(GameObject* o, const TweenParams& p) {
  if (o) Tweens::Of(o->engine()).Add(o, TweenKind::ScaleFrom, p);
}
void ShakeScale(GameObject* o, const TweenParams& p) {
  if (o) Tweens::Of(o->engine()).Add(o, TweenKind::ShakeScale, p);
}

}  // namespace rw
