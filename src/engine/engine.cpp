#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/assert.h"
#include "engine/collider_index.h"
#include "engine/log.h"
#include "engine/render_sorting.h"

namespace rw {
namespace {

// One per thread: a thread's engine is its own (replays run side by side
// on the service's threads, each on an engine of its own).
thread_local Engine* g_current = nullptr;

}  // namespace

ObjectRef::ObjectRef(const GameObject* object) {
  if (object) *this = object->ref();
}

GameObject* ObjectRef::get() const {
  // Generation 0 means no object; CollectDestroyed steps over it when a slot's counter wraps.
  if (generation_ == 0) return nullptr;
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Resolve(*this) : nullptr;
}

Engine::Engine(EngineOptions options)
    : options_(options),
      random_(options.seed),
      screen_(options.screen),
      previous_current_(g_current) {
  // Engines can nest: the newest is current and its destructor puts back the one before, so they
  // must be destroyed in reverse order of creation.
  g_current = this;
}

Engine::~Engine() {
  // Every object's end-of-life step runs before any object is freed, so an
  // end-of-life step may still look at other objects.
  std::vector<GameObject*> all;
  for (auto& slot : slots_)
    if (slot.object) all.push_back(slot.object.get());
  // Marking everything first makes a Destroy call from any OnDestroy below return at once.
  for (GameObject* o : all) o->destroying_ = true;
  for (GameObject* o : all)
    for (std::size_t i = 0; i < o->behaviours_.size(); ++i) {
      Behaviour* b = o->behaviours_[i].get();
      b->StopAllTasks();
      Guard("OnDestroy", [b] { b->OnDestroy(); });
    }
  // This list holds raw pointers to behaviours that the objects own, so it is emptied before the
  // slots free them.
  behaviours_.clear();
  slots_.clear();
  g_current = previous_current_;
}

Engine& Engine::Current() {
  if (!g_current) {
    LogError("engine", "no engine exists");
    std::abort();
  }
  return *g_current;
}

Engine* Engine::CurrentOrNull() {
  return g_current;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  std::uint32_t index;
  // A freed slot is used again with its raised generation, so old references to the same index
  // don't match the new object.
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  // The serial keeps growing while slot indices are reused, so it is the serial that tells which
  // object is older.
  slot.object.reset(new GameObject(this, index, slot.generation, next_serial_++));
  ++live_objects_;
  GameObject* object = slot.object.get();
  object->SetName(std::move(name));
  if (parent) object->SetParent(parent);
  return object;
}

void Engine::Destroy(GameObject* object) {
  // A second Destroy, or one on a descendant of an object already destroyed, does nothing.
  if (!object || object->destroying_) return;
  RW_ASSERT(object->engine_ == this, "an object is destroyed by the engine that made it");
  colliders_.SceneChanged();
  // Only the root is queued; CollectDestroyed walks the children again and so also takes those
  // attached in the meantime.
  pending_destroy_.push_back(object);
  // The whole subtree stops taking part in the frame at once.
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
}

// An object marked by Destroy still resolves until its slot is freed. After that the generation
// differs: a reference made at generation 3 meets a slot at 4 and gives null.
GameObject* Engine::Resolve(ObjectRef ref) const {
  if (ref.IsNone() || ref.index() >= slots_.size()) return nullptr;
  const Slot& slot = slots_[ref.index()];
  if (!slot.object || slot.generation != ref.generation()) return nullptr;
  return slot.object.get();
}

GameObject* Engine::Find(std::string_view name) const {
  GameObject* best = nullptr;
  for (const auto& slot : slots_) {
    GameObject* o = slot.object.get();
    if (!o || o->destroying_ || o->name() != name || !o->activeInHierarchy()) continue;
    // Slot order is not creation order once slots are reused, so the lowest serial picks the
    // oldest match.
    if (!best || o->serial() < best->serial()) best = o;
  }
  return best;
}

bool Engine::SendMessage(ObjectRef target, std::string_view name, const Value& arg,
                         bool require_receiver) {
  GameObject* object = Resolve(target);
  bool handled = false;
  // An inactive target receives nothing and counts as having no receiver.
  if (object && object->activeInHierarchy()) {
    // Goes by index with a fresh size each time, because a handler may add behaviours to this
    // object.
    for (std::size_t i = 0; i < object->behaviours_.size(); ++i) {
      Behaviour* b = object->behaviours_[i].get();
      if (!b->HandlesMessage(name)) continue;
      handled = true;
      Guard("message", [&] { b->ReceiveMessage(name, arg); });
    }
  }
  if (!handled && require_receiver) {
    LogError("message",
             "'" + std::string(name) + "' has no receiver on " +
                 (object ? "'" + object->name() + "'" : std::string("a destroyed object")));
  }
  return handled;
}

GameObject* Engine::Instantiate(std::string_view template_name, GameObject* parent) {
  return templates_.Instantiate(*this, template_name, parent);
}

void Engine::RegisterBehaviour(Behaviour* behaviour) {
  behaviours_.push_back(behaviour);
}

void Engine::RemoveFrameService(FrameService* service) {
  std::erase(services_, service);
}

Vec3 Engine::ScreenToWorldPoint(Vec3 px) const {
  const GameObject* cam = main_camera();
  if (!cam || !cam->camera() || screen_.width <= 0 || screen_.height <= 0)
    return {px.x, px.y, px.z};
  const Camera& c = *cam->camera();
  const Vec3 p = cam->position();
  const float h = c.orthographic_size;
  // Through the camera's rectangle of the screen; a point on a bar beside
  // it lies beyond the picture's edge.
  const float sw = static_cast<float>(screen_.width), sh = static_cast<float>(screen_.height);
  const float rw = c.rect_w > 0 ? c.rect_w : 1, rh = c.rect_h > 0 ? c.rect_h : 1;
  const float nx = (px.x - c.rect_x * sw) / (rw * sw) * 2.0f - 1.0f;
  const float ny = 1.0f - (px.y - c.rect_y * sh) / (rh * sh) * 2.0f;
  return {p.x + nx * h * c.aspect, p.y + ny * h, p.z + px.z};
}

Vec3 Engine::WorldToScreenPoint(Vec3 world) const {
  const GameObject* cam = main_camera();
  if (!cam || !cam->camera()) return world;
  const Camera& c = *cam->camera();
  const Vec3 p = cam->position();
  const float h = c.orthographic_size;
  const float nx = (world.x - p.x) / (h * c.aspect);
  const float ny = (world.y - p.y) / h;
  const float sw = static_cast<float>(screen_.width), sh = static_cast<float>(screen_.height);
  const float rw = c.rect_w > 0 ? c.rect_w : 1, rh = c.rect_h > 0 ? c.rect_h : 1;
  return {c.rect_x * sw + (nx + 1.0f) * 0.5f * rw * sw,
          c.rect_y * sh + (1.0f - ny) * 0.5f * rh * sh, world.z - p.z};
}

bool Engine::ColliderContains(const GameObject& o, Vec2 world, bool include_3d) const {
  const Collider2D* c2 = o.collider2d();
  const BoxCollider3D* c3 = include_3d ? o.collider3d() : nullptr;
  if (!(c2 && c2->enabled) && !(c3 && c3->enabled)) return false;
  // Taking the point into local units lets it be compared with the shape's own sizes, whatever the
  // object's position, rotation or scale.
  const Vec2 p = o.WorldTransform().Inverse().Apply(world);
  auto in_box = [&](Vec2 size, Vec2 offset) {
    return std::fabs(p.x - offset.x) <= size.x * 0.5f && std::fabs(p.y - offset.y) <= size.y * 0.5f;
  };
  if (c2 && c2->enabled && ShapeContains(*c2, p)) return true;
  return c3 && c3->enabled && in_box(c3->size, c3->offset);
}

namespace {

// Where an object is drawn: its own sprite, else the topmost sprite of its
// subtree (a button's image may sit on a child). No sprite: below everything.
std::pair<int, int> DrawRank(const GameObject& o) {
  std::pair<int, int> best{-1, std::numeric_limits<int>::min()};
  // An own sprite decides alone, even if a child is drawn higher.
  if (const SpriteRenderer* r = o.renderer())
    return {SortingLayerIndex(r->sorting_layer), r->sorting_order};
  for (const GameObject* c : o.children()) {
    if (!c->activeSelf()) continue;
    // Pairs compare by layer first and then by order, so (1, 0) ranks above (0, 50).
    best = std::max(best, DrawRank(*c));
  }
  return best;
}

}  // namespace

GameObject* Engine::Pick(Vec2 world, bool include_3d) const {
  GameObject* best = nullptr;
  float best_z = 0;
  std::uint64_t best_serial = 0;
  std::pair<int, int> best_rank;
  for (const auto& slot : slots_) {
    GameObject* o = slot.object.get();
    if (!o || o->destroying_ || !(o->collider2d() || (include_3d && o->collider3d()))) continue;
    if (!o->activeInHierarchy() || !ColliderContains(*o, world, include_3d)) continue;
    const float z = o->WorldZ();
    std::uint64_t serial = 0;
    if (o->collider2d()) serial = o->collider2d()->serial;
    // An object with both kinds of collider counts as being as new as the newer one.
    if (include_3d && o->collider3d()) serial = std::max(serial, o->collider3d()->serial);
    // A press goes to what the player sees on top; the physics query keeps
    // its own order (nearest the camera, then newest).
    const std::pair<int, int> rank = include_3d ? DrawRank(*o) : std::pair<int, int>{0, 0};
    // The draw rank decides first, then the lower z, then the higher serial. For queries without
    // 3D colliders the ranks are all equal, so only z and serial count.
    const bool better =
        !best || rank > best_rank ||
        (rank == best_rank && (z < best_z || (z == best_z && serial > best_serial)));
    if (better) {
      best = o;
      best_z = z;
      best_serial = serial;
      best_rank = rank;
    }
  }
  return best;
}

GameObject* Engine::OverlapPoint(Vec2 world) const {
  return colliders_.OverlapPoint(*this, world);
}

GameObject* Engine::PointerTarget(Vec2 world) const {
  return Pick(world, true);
}

template <class F>
void Engine::ForEachActiveBehaviour(F&& f) {
  const std::size_t n = behaviours_.size();  // behaviours added meanwhile wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Tested right before each call, since an earlier behaviour in the same pass may have
    // destroyed or deactivated this one's object.
    if (!b || !b->started_ || b->owner_->destroying_ || !b->owner_->activeInHierarchy()) continue;
    f(b);
  }
}

void Engine::ApplyInput() {
  pointer_.went_down = false;
  pointer_.went_up = false;
  // Handlers may queue input of their own (tests do); that waits for the
  // next frame. The two lists trade places, so both keep their storage.
  std::vector<InputEvent>& queue = applying_input_;
  queue.swap(input_queue_);
  input_queue_.clear();
  for (const InputEvent& ev : queue) {
    switch (ev.kind) {
      case InputKind::Down: {
        pointer_.x = ev.x;
        pointer_.y = ev.y;
        pointer_.is_down = true;
        pointer_.went_down = true;
        const Vec3 w = ScreenToWorldPoint({ev.x, ev.y, 0});
        GameObject* target = PointerTarget({w.x, w.y});
        pressed_ = ObjectRef(target);
        press_active_ = target != nullptr;
        if (target)
          for (std::size_t i = 0; i < target->behaviours_.size(); ++i) {
            Behaviour* b = target->behaviours_[i].get();
            Guard("OnMouseDown", [b] { b->OnMouseDown(); });
          }
        break;
      }
      case InputKind::Move:
        pointer_.x = ev.x;
        pointer_.y = ev.y;
        break;
      case InputKind::Up: {
        pointer_.x = ev.x;
        pointer_.y = ev.y;
        pointer_.is_down = false;
        pointer_.went_up = true;
        GameObject* target = press_active_ ? Resolve(pressed_) : nullptr;
        press_active_ = false;
        if (target)
          for (std::size_t i = 0; i < target->behaviours_.size(); ++i) {
            Behaviour* b = target->behaviours_[i].get();
            Guard("OnMouseUp", [b] { b->OnMouseUp(); });
          }
        break;
      }
      case InputKind::Focus: {
        focus_ = ev.focus;
        const bool focus = ev.focus;
        ForEachActiveBehaviour([&](Behaviour* b) {
          Guard("OnApplicationFocus", [&] { b->OnApplicationFocus(focus); });
        });
        break;
      }
      case InputKind::Quit:
        quit_requested_ = true;
        break;
      case InputKind::Back:
        if (back_handler_) Guard("back key", back_handler_);
        break;
      case InputKind::Screen:
        SetScreen({static_cast<int>(ev.x), static_cast<int>(ev.y)});
        break;
      case InputKind::Text:
      case InputKind::Key:
        if (text_handler_) {
          // A copy: the handler may replace itself.
          const auto handler = text_handler_;
          Guard("text input", [&] { handler(ev); });
        }
        break;
    }
  }
  if (press_active_ && pointer_.is_down && !pointer_.went_down) {
    if (GameObject* target = Resolve(pressed_))
      for (std::size_t i = 0; i < target->behaviours_.size(); ++i) {
        Behaviour* b = target->behaviours_[i].get();
        Guard("OnMouseDrag", [b] { b->OnMouseDrag(); });
      }
  }
}

void Engine::RunFrame(double dt) {
  // The first frame adds no time and has a delta of 0, whatever dt is; three frames of 0.02 add
  // 0.04.
  if (frame_count_ > 0) time_ += dt;
  delta_ = frame_count_ > 0 ? dt : 0.0;
  ++frame_count_;

  ApplyInput();

  // Start: behaviours created by another's Start also start in this frame.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || b->started_ || b->owner_->destroying_ || !b->owner_->activeInHierarchy()) continue;
    // Set before the call, so a Start that throws is not run again. A behaviour on an inactive
    // object keeps false and starts in the first frame that finds it active.
    b->started_ = true;
    Guard("Start", [b] { b->Start(); });
  }

  ForEachActiveBehaviour([this](Behaviour* b) { Guard("Update", [b] { b->Update(); }); });

  // Services run ahead of the tasks, so a task waiting for something a service finishes here can
  // go on in the same frame.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->OnFrame(*this);
  ForEachActiveBehaviour([](Behaviour* b) {
    if (!b->tasks_.empty()) b->PollTasks();
  });

  ForEachActiveBehaviour([this](Behaviour* b) { Guard("LateUpdate", [b] { b->LateUpdate(); }); });

  draw_lag_ = 0;
  if (!backend_ || backend_->DrawsEveryFrame()) {
    LinePass();
  } else {
    // A backend that skips frames leaves the line pass undone until EnsureLinePass or DrawBetween
    // asks for it.
    line_pass_stale_ = true;
  }
  if (backend_ && draw_in_frames_) {
    // Moves objects to their drawn poses for this block only; leaving it puts them back before
    // anything else reads their positions.
    DrawnPoses poses(*this);
    backend_->RenderFrame(*this);
  }

  CollectDestroyed();
}

void Engine::LinePass() {
  line_pass_stale_ = false;
  // Poses last for one pass, so an object has to be given to DrawAt again each time.
  draw_poses_.clear();
  immediate_.BeginFrame();
  immediate_.SetAllowed(true);
  ForEachActiveBehaviour(
      [this](Behaviour* b) { Guard("OnPostRender", [b] { b->OnPostRender(); }); });
  immediate_.SetAllowed(false);
}

void Engine::EnsureLinePass() {
  if (line_pass_stale_) LinePass();
}

void Engine::DrawBetween(double lag) {
  // Set before the line pass so its hooks can already read it; a negative or NaN lag becomes 0.
  draw_lag_ = lag > 0 ? lag : 0;
  LinePass();
  if (backend_) {
    DrawnPoses poses(*this);
    backend_->RenderFrame(*this);
  }
}

void Engine::DrawAt(GameObject* object, Vec3 world) {
  if (object) draw_poses_.emplace_back(object->ref(), world);
}

// Borrows the engine's spare list and the destructor hands it back, so its storage is reused from
// one drawing to the next.
Engine::DrawnPoses::DrawnPoses(Engine& engine)
    : engine_(engine), saved_(std::move(engine.saved_poses_)) {
  saved_.clear();
  for (const auto& [ref, world] : engine_.draw_poses_) {
    GameObject* o = engine_.Resolve(ref);
    if (!o) continue;
    // The local position is what gets saved, because it can be restored correctly even while a
    // parent is still at its own drawn pose.
    saved_.emplace_back(ref, o->localPosition());
    o->SetPosition(world);
  }
}

Engine::DrawnPoses::~DrawnPoses() {
  // In reverse, so an object given two poses ends where it started.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    if (GameObject* o = engine_.Resolve(it->first)) o->SetLocalPosition(it->second);
  engine_.saved_poses_ = std::move(saved_);
}

void Engine::NotifyQuit() {
  if (quit_sent_) return;
  // Set before the hooks run, so a hook that calls NotifyQuit again doesn't send a second round.
  quit_sent_ = true;
  ForEachActiveBehaviour(
      [this](Behaviour* b) { Guard("OnApplicationQuit", [b] { b->OnApplicationQuit(); }); });
}

void Engine::CollectDestroyed() {
  if (pending_destroy_.empty()) return;
  colliders_.SceneChanged();
  std::vector<GameObject*> doomed;
  // End-of-life steps may destroy further objects; those go in the same sweep.
  while (!pending_destroy_.empty()) {
    std::vector<GameObject*> roots;
    // Taking the list away leaves an empty one for Destroy calls made by the OnDestroy hooks; the
    // outer loop picks those up next.
    roots.swap(pending_destroy_);
    std::vector<GameObject*> batch;
    for (GameObject* root : roots) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // A child destroyed ahead of its parent is reached twice, as a root and through the
        // parent; this flag keeps it from being ended and freed twice.
        if (o->collected_) continue;
        o->collected_ = true;
        o->destroying_ = true;
        batch.push_back(o);
        for (GameObject* c : o->children_) stack.push_back(c);
      }
    }
    for (GameObject* o : batch)
      for (std::size_t i = 0; i < o->behaviours_.size(); ++i) {
        Behaviour* b = o->behaviours_[i].get();
        b->StopAllTasks();
        Guard("OnDestroy", [b] { b->OnDestroy(); });
      }
    doomed.insert(doomed.end(), batch.begin(), batch.end());
  }
  // Has to come before the freeing below, as the test reads each behaviour's owner.
  std::erase_if(behaviours_, [](Behaviour* b) { return b->owner_->destroying_; });
  for (GameObject* o : doomed) {
    // A separate pass before any object is freed, since a parent may be freed ahead of its child.
    // A parent that is going too needs no update.
    if (o->parent_ && !o->parent_->destroying_) std::erase(o->parent_->children_, o);
  }
  for (GameObject* o : doomed) {
    const std::uint32_t index = o->index_;
    Slot& slot = slots_[index];
    // From here on, existing references to this slot no longer resolve.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    slot.object.reset();  // frees o
    free_slots_.push_back(index);
    --live_objects_;
  }
}

}  // namespace rw
