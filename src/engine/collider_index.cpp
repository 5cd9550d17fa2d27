/*
 * Finds the collider under a world point from a cached list of world bounds and a grid over them.
 * OverlapPoint first calls Refresh, which compares the change counters with those of the last
 * build and then does nothing, refills the moved entries or rebuilds the list. The query then
 * tests just the entries of one cell. Entries hold raw object pointers, so SceneChanged must have
 * been called before the next query whenever an object goes.
 */
#include "engine/collider_index.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/assert.h"
#include "engine/engine.h"
#include "engine/game_object.h"

namespace rw {
namespace {

// Even-odd rule: each edge that crosses the horizontal through p to the right of p flips the
// answer. For a square from 0 to 1 and p at (0.5, 0.5) only the right edge does, so p is inside.
// The test on y also leaves out level edges, so the division never meets a zero divisor.
bool InPolygon(const std::vector<Vec2>& pts, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec2 a = pts[i], b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Sum of the move stamps of o and its ancestors: it changes whenever one of
// them moves (the stamps only grow), as long as the chain stays the same.
std::uint64_t ChainStamp(const GameObject* o) {
  std::uint64_t sum = 0;
  for (; o; o = o->parent()) sum += o->move_stamp();
  return sum;
}

}  // namespace

bool ShapeContains(const Collider2D& c, Vec2 p) {
  if (auto* box = std::get_if<BoxShape>(&c.shape))
    return std::fabs(p.x - box->offset.x) <= box->size.x * 0.5f &&
           std::fabs(p.y - box->offset.y) <= box->size.y * 0.5f;
  if (auto* circle = std::get_if<CircleShape>(&c.shape)) {
    const float dx = p.x - circle->offset.x, dy = p.y - circle->offset.y;
    return dx * dx + dy * dy <= circle->radius * circle->radius;
  }
  if (auto* poly = std::get_if<PolygonShape>(&c.shape))
    return poly->points.size() >= 3 &&
           InPolygon(poly->points, {p.x - poly->offset.x, p.y - poly->offset.y});
  return false;
}

bool ColliderIndex::Fill(GameObject* o, Entry& e) {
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
  // The four zeros are the bounds, filled in by the loop below. The stamp records the moves this
  // transform already includes.
  e = Entry{o, m.Inverse(), o->WorldZ(), c.serial, 0, 0, 0, 0, ChainStamp(o)};
  bool first = true;
  // All four corners are needed because a rotation can make any of them the extreme: a 1x1 box
  // turned by 45 degrees reaches about 0.707 from its centre.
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
  // Bounds from -1 to 1 on both axes give a slack of 1e-4 * 5 = 0.0005 a side; it grows with the
  // coordinates, as float rounding does.
  e.min_x -= slack;
  e.min_y -= slack;
  e.max_x += slack;
  e.max_y += slack;
  return true;
}

void ColliderIndex::Rebuild(const Engine& engine) {
  entries_.clear();
  engine.ForEachObject([this](GameObject& o) {
    // A disabled collider is still listed: OverlapPoint reads the enabled flag at query time, so
    // switching it needs no rebuild.
    if (o.IsDestroying() || !o.collider2d() || !o.activeInHierarchy()) return;
    Entry e;
    if (Fill(&o, e)) entries_.push_back(e);
  });
  // Fill has just read the current transforms, so a full rebuild settles the pending moves too.
  built_version_ = scene_version_;
  built_moves_ = moves_;
  RebuildGrid();
}

void ColliderIndex::RebuildGrid() {
  for (auto& cell : cells_) cell.clear();
  if (entries_.empty()) {
    // Zero columns tell OverlapPoint that there is nothing to test.
    cells_x_ = cells_y_ = 0;
    return;
  }
  float min_x = entries_[0].min_x, max_x = entries_[0].max_x;
  float min_y = entries_[0].min_y, max_y = entries_[0].max_y;
  for (const Entry& e : entries_) {
    min_x = std::min(min_x, e.min_x);
    max_x = std::max(max_x, e.max_x);
    min_y = std::min(min_y, e.min_y);
    max_y = std::max(max_y, e.max_y);
  }
  // A scene far larger than the stage (or with absurd bounds) gets coarser cells.
  auto cells = [](float extent) {
    // An extent of 8.5 gives 9 cells, 0 gives 1, and 1000 stops at 256.
    return std::min<std::size_t>(256, static_cast<std::size_t>(extent / kCellSize) + 1);
  };
  cells_x_ = cells(max_x - min_x);
  cells_y_ = cells(max_y - min_y);
  // An extent of 1000 in 256 cells makes them about 3.907 wide; 8.5 in 9 cells would give 0.94, so
  // the minimum of 1 applies. The factor 1.0001 keeps the far edge within the last cell despite
  // rounding.
  cell_w_ = std::max(kCellSize, (max_x - min_x) / static_cast<float>(cells_x_) * 1.0001f);
  cell_h_ = std::max(kCellSize, (max_y - min_y) / static_cast<float>(cells_y_) * 1.0001f);
  cells_min_x_ = min_x;
  cells_min_y_ = min_y;
  cells_.resize(cells_x_ * cells_y_);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const auto x0 = static_cast<std::size_t>((e.min_x - min_x) / cell_w_);
    // An entry goes into each cell its bounds touch, which is why a query can look at a single
    // cell.
    const auto x1 = std::min(cells_x_ - 1, static_cast<std::size_t>((e.max_x - min_x) / cell_w_));
    const auto y0 = static_cast<std::size_t>((e.min_y - min_y) / cell_h_);
    const auto y1 = std::min(cells_y_ - 1, static_cast<std::size_t>((e.max_y - min_y) / cell_h_));
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x) cells_[y * cells_x_ + x].push_back(i);
  }
}

void ColliderIndex::Refresh(const Engine& engine) {
  // The counters start at 1 and 0, so the first query builds the list.
  if (built_version_ != scene_version_) {
    Rebuild(engine);
    return;
  }
  if (built_moves_ == moves_) return;
  // Only moves since the last look: the entries whose object or an
  // ancestor moved get their transform and bounds again.
  bool moved = false;
  for (Entry& e : entries_) {
    // The sums compare like with like only while the parent chain is unchanged, which relies on
    // parent changes arriving through SceneChanged.
    if (ChainStamp(e.object) == e.stamp) continue;
    Fill(e.object, e);
    moved = true;
  }
  built_moves_ = moves_;
  if (moved) RebuildGrid();
}

GameObject* ColliderIndex::OverlapPoint(const Engine& engine, Vec2 world) {
  Refresh(engine);
  GameObject* best = nullptr;
  float best_z = 0;
  std::uint64_t best_serial = 0;
  // Written as negated comparisons so that a NaN coordinate is refused too, before it could be
  // cast to an index.
  if (cells_x_ == 0 || !(world.x >= cells_min_x_) || !(world.y >= cells_min_y_)) return nullptr;
  const float cx = (world.x - cells_min_x_) / cell_w_, cy = (world.y - cells_min_y_) / cell_h_;
  if (!(cx < static_cast<float>(cells_x_)) || !(cy < static_cast<float>(cells_y_))) return nullptr;
  // Cells are stored row by row: with 9 columns, cx 2.5 and cy 1.2 give 1 * 9 + 2 = 11.
  const std::size_t cell = static_cast<std::size_t>(cy) * cells_x_ + static_cast<std::size_t>(cx);
  RW_ASSERT(cell < cells_.size(), "a point inside the grid falls in one of its cells");
  for (const std::uint32_t index : cells_[cell]) {
    const Entry& e = entries_[index];
    if (world.x < e.min_x || world.x > e.max_x || world.y < e.min_y || world.y > e.max_y) continue;
    const Collider2D& c = *e.object->collider2d();
    if (!c.enabled || !ShapeContains(c, e.to_local.Apply(world))) continue;
    // The order within a cell doesn't matter: a lower z wins, and at equal z serial 7 beats serial
    // 5.
    if (!best || e.z < best_z || (e.z == best_z && e.serial > best_serial)) {
      best = e.object;
      best_z = e.z;
      best_serial = e.serial;
    }
  }
  return best;
}

}  // namespace rw
