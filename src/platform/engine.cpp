/*
 * Keeps the game objects in numbered slots and drives them frame by frame. RunFrame applies the
 * queued input, then runs Start, Update, services and tasks, LateUpdate, the line pass and the
 * picture, and frees destroyed objects last. Destroy only marks and queues, so a raw pointer stays
 * good until CollectDestroyed; across frames an ObjectRef, checked against its slot's generation,
 * tells whether its object still exists. Points are looked up in two ways: Pick scans the slots
 * for pointer presses, while OverlapPoint uses a collider grid that is refreshed when
 * scene_version_ or moves_ has changed.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/log.h"
#include "platform/render_sorting.h"

namespace rw {
namespace {

// The newest engine still alive; ObjectRef::get resolves through it.
Engine* g_current = nullptr;

// Even-odd rule: counts the edges that a ray from p towards larger x crosses, an odd count meaning
// inside. In the square (0,0) to (2,2), p = (1,1) crosses the edge at x = 2 but not the one at x =
// 0, so it is inside.
bool InPolygon(const std::vector<Vec2>& pts, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec2 a = pts[i], b = pts[j];
    // An edge counts only if exactly one of its ends is strictly above p.y. That leaves out
    // horizontal edges, which would divide by zero, and keeps a corner shared by two edges from
    // being counted inconsistently.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Whether the collider's shape holds the point p in the object's local units.
bool ShapeContains(const Collider2D& c, Vec2 p) {
  if (auto* box = std::get_if<BoxShape>(&c.shape))
    return std::fabs(p.x - box->offset.x) <= box->size.x * 0.5f &&
           std::fabs(p.y - box->offset.y) <= box->size.y * 0.5f;
  if (auto* circle = std::get_if<CircleShape>(&c.shape)) {
    const float dx = p.x - circle->offset.x, dy = p.y - circle->offset.y;
    return dx * dx + dy * dy <= circle->radius * circle->radius;
  }
  // Fewer than three points enclose nothing. The offset is taken off p once instead of being added
  // to each point.
  if (auto* poly = std::get_if<PolygonShape>(&c.shape))
    return poly->points.size() >= 3 &&
           InPolygon(poly->points, {p.x - poly->offset.x, p.y - poly->offset.y});
  return false;
}

}  // namespace

ObjectRef::ObjectRef(const GameObject* object) {
  if (object) *this = object->ref();
}

// Looked up anew at each call, so the result turns null once the object is freed, and is null too
// when no engine exists.
GameObject* ObjectRef::get() const {
  if (generation_ == 0) return nullptr;
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Resolve(*this) : nullptr;
}

// Engines nest: the new one becomes current and remembers the one before, which the destructor
// puts back. They must therefore be destroyed in reverse order of creation.
Engine::Engine(EngineOptions options)
    : options_(options),
      random_(options.seed),
      screen_(options.screen),
      previous_current_(g_current) {
  g_current = this;
}

Engine::~Engine() {
  // Every object's end-of-life step runs before any object is freed, so an
  // end-of-life step may still look at other objects.
  std::vector<GameObject*> all;
  for (auto& slot : slots_)
    if (slot.object) all.push_back(slot.object.get());
  // Marked before the first OnDestroy runs, so a Destroy called from one returns at once and
  // queues nothing.
  for (GameObject* o : all) o->destroying_ = true;
  for (GameObject* o : all)
    for (std::size_t i = 0; i < o->behaviours_.size(); ++i) {
      Behaviour* b = o->behaviours_[i].get();
      b->StopAllTasks();
      Guard("OnDestroy", [b] { b->OnDestroy(); });
    }
  // This list holds bare pointers into the objects, so it is emptied before the slots free them.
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

// A freed slot is reused before the list grows, with the generation CollectDestroyed gave it, so
// old references do not match the new object. The serial has its own counter and tells the order
// of creation, which slot numbers do not.
GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  std::uint32_t index;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken after emplace_back, which may move the slots; the objects are separate allocations and
  // stay in place.
  Slot& slot = slots_[index];
  slot.object.reset(new GameObject(this, index, slot.generation, next_serial_++));
  ++live_objects_;
  GameObject* object = slot.object.get();
  object->SetName(std::move(name));
  if (parent) object->SetParent(parent);
  return object;
}

// Queues the root of the subtree and leaves the freeing to CollectDestroyed. An object already
// marked, by itself or through an ancestor, is not queued again.
void Engine::Destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  ++scene_version_;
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

// An object marked by Destroy still resolves until it is collected; a caller that must not touch
// such an object needs its own check.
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
    // Among equal names the oldest active object wins, whatever slot it sits in.
    if (!best || o->serial() < best->serial()) best = o;
  }
  return best;
}

// Offers the message to the target's own behaviours, not to its children. An inactive target
// counts as having no receiver. The result says that a behaviour accepted the name, not how its
// handler ended.
bool Engine::SendMessage(ObjectRef target, std::string_view name, const Value& arg,
                         bool require_receiver) {
  GameObject* object = Resolve(target);
  bool handled = false;
  if (object && object->activeInHierarchy()) {
    // Indexed, with the size read at each pass, because a handler may add a behaviour and so move
    // the list's storage.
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

// Pixels have y growing downwards, the world upwards, and orthographic_size is half the visible
// height. On an 800 x 600 screen with size 3 and aspect 4/3, pixel (800, 0) gives nx = 1 and ny =
// 1, a point 4 right of the camera and 3 above it. The camera's rotation plays no part. Without a
// camera or a screen size the input comes back unchanged.
Vec3 Engine::ScreenToWorldPoint(Vec3 px) const {
  const GameObject* cam = main_camera();
  if (!cam || !cam->camera() || screen_.width <= 0 || screen_.height <= 0)
    return {px.x, px.y, px.z};
  const Camera& c = *cam->camera();
  const Vec3 p = cam->position();
  const float h = c.orthographic_size;
  const float nx = px.x / static_cast<float>(screen_.width) * 2.0f - 1.0f;
  const float ny = 1.0f - px.y / static_cast<float>(screen_.height) * 2.0f;
  return {p.x + nx * h * c.aspect, p.y + ny * h, p.z + px.z};
}

// Inverse of ScreenToWorldPoint: nx from -1 to 1 becomes 0 to 1 of the width, and y is flipped
// back. The returned z is relative to the camera's.
Vec3 Engine::WorldToScreenPoint(Vec3 world) const {
  const GameObject* cam = main_camera();
  if (!cam || !cam->camera()) return world;
  const Camera& c = *cam->camera();
  const Vec3 p = cam->position();
  const float h = c.orthographic_size;
  const float nx = (world.x - p.x) / (h * c.aspect);
  const float ny = (world.y - p.y) / h;
  return {(nx + 1.0f) * 0.5f * static_cast<float>(screen_.width),
          (1.0f - ny) * 0.5f * static_cast<float>(screen_.height), world.z - p.z};
}

bool Engine::ColliderContains(const GameObject& o, Vec2 world, bool include_3d) const {
  const Collider2D* c2 = o.collider2d();
  const BoxCollider3D* c3 = include_3d ? o.collider3d() : nullptr;
  if (!(c2 && c2->enabled) && !(c3 && c3->enabled)) return false;
  // Taking the point into local units lets a rotated or scaled collider be tested as an upright
  // shape.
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
  // Pairs compare layer first and order second, so {2, 0} lies above {1, 99}.
  std::pair<int, int> best{-1, std::numeric_limits<int>::min()};
  if (const SpriteRenderer* r = o.renderer())
    return {SortingLayerIndex(r->sorting_layer), r->sorting_order};
  for (const GameObject* c : o.children()) {
    // A hidden child must not lend the object its rank.
    if (!c->activeSelf()) continue;
    best = std::max(best, DrawRank(*c));
  }
  return best;
}

}  // namespace

// Scans the slots without the collider cache. include_3d also switches on the ranking by drawing
// order; without it the ranks are equal, and z and then the serial decide.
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
    // With both kinds of collider the newer one's serial counts.
    if (include_3d && o->collider3d()) serial = std::max(serial, o->collider3d()->serial);
    // A press goes to what the player sees on top; the physics query keeps
    // its own order (nearest the camera, then newest).
    const std::pair<int, int> rank = include_3d ? DrawRank(*o) : std::pair<int, int>{0, 0};
    // Rank {1, 5} at z 3 beats rank {1, 4} at z 0, as depth matters only between equal ranks. The
    // null test comes first because best_rank means nothing until a candidate is found.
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

namespace {

// Sum of the move stamps of o and its ancestors: it changes whenever one of
// them moves (the stamps only grow), as long as the chain stays the same.
std::uint64_t ChainStamp(const GameObject* o) {
  std::uint64_t sum = 0;
  for (; o; o = o->parent()) sum += o->move_stamp();
  return sum;
}

}  // namespace

// Needs an object that has a 2D collider. Returns false, with e untouched, for a polygon without
// points, which has no bounds.
bool Engine::FillColliderEntry(GameObject* o, ColliderEntry& e) const {
  const Affine m = o->WorldTransform();
  const Collider2D& c = *o->collider2d();
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // local bounds
  if (auto* box = std::get_if<BoxShape>(&c.shape)) {
    x0 = box->offset.x - box->size.x * 0.5f;
    x1 = box->offset.x + box->size.x * 0.5f;
    y0 = box->offset.y - box->size.y * 0.5f;
    y1 = box->offset.y + box->size.y * 0.5f;
  } else if (auto* circle = std::get_if<CircleShape>(&c.shape)) {
    x0 = circle->offset.x - circle->radius;
    x1 = circle->offset.x + circle->radius;
    y0 = circle->offset.y - circle->radius;
    y1 = circle->offset.y + circle->radius;
  } else if (auto* poly = std::get_if<PolygonShape>(&c.shape)) {
    if (poly->points.empty()) return false;
    x0 = x1 = poly->points[0].x;
    y0 = y1 = poly->points[0].y;
    for (const Vec2 p : poly->points) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    x0 += poly->offset.x;
    x1 += poly->offset.x;
    y0 += poly->offset.y;
    y1 += poly->offset.y;
  }
  // The stamp is stored beside the transform it belongs to, so RefreshColliderCache can tell when
  // the entry is out of date.
  e = ColliderEntry{o, m.Inverse(), o->WorldZ(), c.serial, 0, 0, 0, 0, ChainStamp(o)};
  bool first = true;
  // All four corners are needed, since rotation can make a different one outermost: a unit square
  // turned by 45 degrees spans about 1.41 on both axes.
  for (const Vec2 corner : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
    const Vec2 w = m.Apply(corner);
    e.min_x = first ? w.x : std::min(e.min_x, w.x);
    e.max_x = first ? w.x : std::max(e.max_x, w.x);
    e.min_y = first ? w.y : std::min(e.min_y, w.y);
    e.max_y = first ? w.y : std::max(e.max_y, w.y);
    first = false;
  }
  // A hair of slack so that points on an edge pass the bounds test and
  // the exact test decides, as without the cache.
  const float slack = 1e-4f * (1 + std::fabs(e.max_x) + std::fabs(e.max_y) + std::fabs(e.min_x) +
                               std::fabs(e.min_y));
  // The slack grows with the coordinates, as float error does: bounds from 0 to 1 on both axes
  // give 1e-4 * (1 + 1 + 1) = 0.0003.
  e.min_x -= slack;
  e.min_y -= slack;
  e.max_x += slack;
  e.max_y += slack;
  return true;
}

void Engine::RebuildColliderCache() const {
  collider_cache_.clear();
  for (const auto& slot : slots_) {
    GameObject* o = slot.object.get();
    // A disabled collider is cached as well; OverlapPoint reads the flag at each query, so
    // switching it needs no rebuild.
    if (!o || o->destroying_ || !o->collider2d() || !o->activeInHierarchy()) continue;
    ColliderEntry e;
    if (FillColliderEntry(o, e)) collider_cache_.push_back(e);
  }
  cache_version_ = scene_version_;
  cache_moves_ = moves_;
  RebuildColliderGrid();
}

// Lays a grid over the union of the cached bounds and lists an entry in each cell its bounds
// touch, so a query reads a single cell. A width of 0 cells tells OverlapPoint that there is
// nothing to hit.
void Engine::RebuildColliderGrid() const {
  // The resize below keeps the contents of the cells that remain, so old indices must go first.
  for (auto& cell : collider_cells_) cell.clear();
  if (collider_cache_.empty()) {
    cells_x_ = cells_y_ = 0;
    return;
  }
  float min_x = collider_cache_[0].min_x, max_x = collider_cache_[0].max_x;
  float min_y = collider_cache_[0].min_y, max_y = collider_cache_[0].max_y;
  for (const ColliderEntry& e : collider_cache_) {
    min_x = std::min(min_x, e.min_x);
    max_x = std::max(max_x, e.max_x);
    min_y = std::min(min_y, e.min_y);
    max_y = std::max(max_y, e.max_y);
  }
  // A scene far larger than the stage (or with absurd bounds) gets coarser cells.
  auto cells = [](float extent) {
    return std::min<std::size_t>(256, static_cast<std::size_t>(extent / kCellSize) + 1);
  };
  cells_x_ = cells(max_x - min_x);
  cells_y_ = cells(max_y - min_y);
  // Cells widen once their number is capped: an extent of 1000 kCellSize gets 256 cells of about
  // 3.9 kCellSize. The factor 1.0001 carries the grid just past the far edge, and the clamps to
  // the last cell below catch what rounding still lets through.
  cell_w_ = std::max(kCellSize, (max_x - min_x) / static_cast<float>(cells_x_) * 1.0001f);
  cell_h_ = std::max(kCellSize, (max_y - min_y) / static_cast<float>(cells_y_) * 1.0001f);
  cells_min_x_ = min_x;
  cells_min_y_ = min_y;
  collider_cells_.resize(cells_x_ * cells_y_);
  for (std::uint32_t i = 0; i < collider_cache_.size(); ++i) {
    const ColliderEntry& e = collider_cache_[i];
    const auto x0 = static_cast<std::size_t>((e.min_x - min_x) / cell_w_);
    const auto x1 = std::min(cells_x_ - 1, static_cast<std::size_t>((e.max_x - min_x) / cell_w_));
    const auto y0 = static_cast<std::size_t>((e.min_y - min_y) / cell_h_);
    const auto y1 = std::min(cells_y_ - 1, static_cast<std::size_t>((e.max_y - min_y) / cell_h_));
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x) collider_cells_[y * cells_x_ + x].push_back(i);
  }
}

void Engine::RefreshColliderCache() const {
  if (cache_version_ != scene_version_) {
    RebuildColliderCache();
    return;
  }
  // With no moves counted, repeated queries skip even the comparison of stamps.
  if (cache_moves_ == moves_) return;
  // Only moves since the last look: the entries whose object or an
  // ancestor moved get their transform and bounds again.
  bool moved = false;
  for (ColliderEntry& e : collider_cache_) {
    if (ChainStamp(e.object) == e.stamp) continue;
    FillColliderEntry(e.object, e);
    moved = true;
  }
  cache_moves_ = moves_;
  // Moved bounds may touch other cells or change the grid's extent, so the grid is laid out again,
  // once for all the moves.
  if (moved) RebuildColliderGrid();
}

// The grid gives the candidates, the bounds weed them out cheaply and the exact shape decides. The
// smallest z wins, then the newest collider.
GameObject* Engine::OverlapPoint(Vec2 world) const {
  RefreshColliderCache();
  GameObject* best = nullptr;
  float best_z = 0;
  std::uint64_t best_serial = 0;
  // Written as negated comparisons so that NaN, which fails every comparison, is turned away
  // before it is cast to an index.
  if (cells_x_ == 0 || !(world.x >= cells_min_x_) || !(world.y >= cells_min_y_)) return nullptr;
  const float cx = (world.x - cells_min_x_) / cell_w_, cy = (world.y - cells_min_y_) / cell_h_;
  if (!(cx < static_cast<float>(cells_x_)) || !(cy < static_cast<float>(cells_y_))) return nullptr;
  // Row times columns plus column: cy = 2.4 and cx = 3.7 with 10 columns give cell 23.
  const std::size_t cell = static_cast<std::size_t>(cy) * cells_x_ + static_cast<std::size_t>(cx);
  for (const std::uint32_t index : collider_cells_[cell]) {
    const ColliderEntry& e = collider_cache_[index];
    if (world.x < e.min_x || world.x > e.max_x || world.y < e.min_y || world.y > e.max_y) continue;
    const Collider2D& c = *e.object->collider2d();
    if (!c.enabled || !ShapeContains(c, e.to_local.Apply(world))) continue;
    if (!best || e.z < best_z || (e.z == best_z && e.serial > best_serial)) {
      best = e.object;
      best_z = e.z;
      best_serial = e.serial;
    }
  }
  return best;
}
GameObject* Engine::PointerTarget(Vec2 world) const {
  return Pick(world, true);
}

template <class F>
void Engine::ForEachActiveBehaviour(F&& f) {
  const std::size_t n = behaviours_.size();  // behaviours added meanwhile wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Tested at each step, because an earlier call in the same pass may have destroyed or
    // deactivated the owner.
    if (!b || !b->started_ || b->owner_->destroying_ || !b->owner_->activeInHierarchy()) continue;
    f(b);
  }
}

void Engine::ApplyInput() {
  // These two hold for one frame only; a press and a release applied in the same frame set both.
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
        // Kept as a reference because the object may be freed before the release comes, frames
        // later.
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
        // The release goes to the object that took the press, wherever the pointer is now, and to
        // nobody if that object has been freed.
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
    }
  }
  // Sent once a frame while the button is held, whether or not the pointer moved, but not in the
  // frame of the press.
  if (press_active_ && pointer_.is_down && !pointer_.went_down) {
    if (GameObject* target = Resolve(pressed_))
      for (std::size_t i = 0; i < target->behaviours_.size(); ++i) {
        Behaviour* b = target->behaviours_[i].get();
        Guard("OnMouseDrag", [b] { b->OnMouseDrag(); });
      }
  }
}

void Engine::RunFrame(double dt) {
  // The first frame does not advance the clock: with dt = 1/60 the first three frames add 0, 1/60
  // and 1/60.
  if (frame_count_ > 0) time_ += dt;
  delta_ = frame_count_ > 0 ? dt : 0.0;
  ++frame_count_;

  ApplyInput();

  // Start: behaviours created by another's Start also start in this frame.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || b->started_ || b->owner_->destroying_ || !b->owner_->activeInHierarchy()) continue;
    // Set before the call, so Start is not entered twice; the Update pass below can then include
    // this behaviour in the same frame.
    b->started_ = true;
    Guard("Start", [b] { b->Start(); });
  }

  ForEachActiveBehaviour([this](Behaviour* b) { Guard("Update", [b] { b->Update(); }); });

  // Services run after the Update pass and before the tasks, so a task polled in this frame sees
  // what they did.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->OnFrame(*this);
  ForEachActiveBehaviour([](Behaviour* b) {
    if (!b->tasks_.empty()) b->PollTasks();
  });

  ForEachActiveBehaviour([this](Behaviour* b) { Guard("LateUpdate", [b] { b->LateUpdate(); }); });

  draw_lag_ = 0;
  // When the backend does not draw each frame, the pass is put off until EnsureLinePass or
  // DrawBetween asks for it.
  if (!backend_ || backend_->DrawsEveryFrame()) {
    LinePass();
  } else {
    line_pass_stale_ = true;
  }
  if (backend_ && draw_in_frames_) {
    // The poses last for the drawing only: the destructor puts the objects back at the end of this
    // block, before CollectDestroyed runs.
    DrawnPoses poses(*this);
    backend_->RenderFrame(*this);
  }

  CollectDestroyed();
}

// Immediate drawing is allowed only while the OnPostRender calls run. The old poses are dropped
// first, so a repeated pass replaces them and does not add to them.
void Engine::LinePass() {
  line_pass_stale_ = false;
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

// Draws a picture without advancing time_. The lag is set before the pass so that it is in place
// when OnPostRender runs; a negative or NaN lag becomes 0.
void Engine::DrawBetween(double lag) {
  draw_lag_ = lag > 0 ? lag : 0;
  LinePass();
  if (backend_) {
    DrawnPoses poses(*this);
    backend_->RenderFrame(*this);
  }
}

// A request lasts until the next LinePass starts, so one made in Update is lost if a pass follows
// before the drawing, while one made in OnPostRender is kept for it.
void Engine::DrawAt(GameObject* object, Vec3 world) {
  if (object) draw_poses_.emplace_back(object->ref(), world);
}

Engine::DrawnPoses::DrawnPoses(Engine& engine) : engine_(engine) {
  for (const auto& [ref, world] : engine_.draw_poses_) {
    GameObject* o = engine_.Resolve(ref);
    if (!o) continue;
    // The local position is saved, so it can be put back unchanged even if a parent was given a
    // pose too.
    saved_.emplace_back(ref, o->localPosition());
    o->SetPosition(world);
  }
}

Engine::DrawnPoses::~DrawnPoses() {
  // In reverse, so an object given two poses ends where it started.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    if (GameObject* o = engine_.Resolve(it->first)) o->SetLocalPosition(it->second);
}

void Engine::NotifyQuit() {
  if (quit_sent_) return;
  // Set before the handlers run, so one that calls NotifyQuit again does not start a second round.
  quit_sent_ = true;
  ForEachActiveBehaviour(
      [this](Behaviour* b) { Guard("OnApplicationQuit", [b] { b->OnApplicationQuit(); }); });
}

// Works in stages: gather and mark the subtrees, run their end-of-life steps, unlink them, then
// free them. Nothing is freed until the last OnDestroy has returned, so those steps may still look
// at other doomed objects.
void Engine::CollectDestroyed() {
  if (pending_destroy_.empty()) return;
  // Makes the collider cache, which holds bare object pointers, rebuild before its next use.
  ++scene_version_;
  std::vector<GameObject*> doomed;
  // End-of-life steps may destroy further objects; those go in the same sweep.
  while (!pending_destroy_.empty()) {
    std::vector<GameObject*> roots;
    roots.swap(pending_destroy_);
    std::vector<GameObject*> batch;
    for (GameObject* root : roots) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // An object can be reached twice: destroying a child and then its parent queues both. This
        // check gives it one OnDestroy and one freeing.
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
  // The test reads each behaviour's owner, so it has to run before the objects are freed.
  std::erase_if(behaviours_, [](Behaviour* b) { return b->owner_->destroying_; });
  for (GameObject* o : doomed) {
    // Only a surviving parent needs its child list mended; a doomed one goes together with its
    // list.
    if (o->parent_ && !o->parent_->destroying_) std::erase(o->parent_->children_, o);
  }
  for (GameObject* o : doomed) {
    const std::uint32_t index = o->index_;
    Slot& slot = slots_[index];
    // A reference to slot 5 at generation 3 stops matching once the slot is at 4, even after
    // reuse. On wrapping round, 0 is skipped because it marks a reference to nothing.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    slot.object.reset();  // frees o
    free_slots_.push_back(index);
    --live_objects_;
  }
}

}  // namespace rw
