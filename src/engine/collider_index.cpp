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

void ColliderIndex::Moved(GameObject* object) {
  ++moves_;
  // A scene of few colliders looks at all of them (as cheap as following
  // the moved objects, and its grid is small).
  if (entries_.size() < kManyColliders) moved_overflow_ = true;
  if (moved_overflow_) return;
  const std::uint32_t slot = object->ref().index();
  if (slot >= queued_in_.size()) queued_in_.resize(slot + 1, 0);
  if (queued_in_[slot] == refreshes_) return;  // already queued
  queued_in_[slot] = refreshes_;
  // Following the moved objects one by one pays only while they are few
  // beside the colliders: else every entry is looked at, as cheap then.
  if (moved_.size() >= std::max<std::size_t>(8, entries_.size() / 4)) {
    moved_overflow_ = true;
    moved_.clear();
    return;
  }
  moved_.push_back(object);
}

void ColliderIndex::Rebuild(const Engine& engine) {
  entries_.clear();
  entry_of_slot_.clear();
  engine.ForEachObject([this](GameObject& o) {
    if (o.IsDestroying() || !o.collider2d() || !o.activeInHierarchy()) return;
    Entry e;
    if (!Fill(&o, e)) return;
    const std::uint32_t slot = o.ref().index();
    if (slot >= entry_of_slot_.size()) entry_of_slot_.resize(slot + 1, kNone);
    entry_of_slot_[slot] = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(e);
  });
  built_version_ = scene_version_;
  built_moves_ = moves_;
  // The queued moves are in the entries now (and a queued object may be gone).
  moved_.clear();
  moved_overflow_ = false;
  ++refreshes_;
  RebuildGrid();
}

void ColliderIndex::RebuildGrid() {
  for (auto& cell : cells_) cell.clear();
  if (entries_.empty()) {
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
  // Cells of a world unit, at most 256 a side (a scene far larger than
  // the stage, or with absurd bounds, gets coarser ones); for a scene of
  // many colliders about the size of a typical one (the median of their
  // larger sides), so that a crowd of small areas spreads over many cells,
  // at most kMaxCellsASide a side and about four cells a collider in all.
  const double extent_x = static_cast<double>(max_x) - static_cast<double>(min_x);
  const double extent_y = static_cast<double>(max_y) - static_cast<double>(min_y);
  double cell = 1;
  std::size_t most = 256;
  if (entries_.size() >= kManyColliders) {
    sizes_.clear();
    for (const Entry& e : entries_)
      sizes_.push_back(std::max(e.max_x - e.min_x, e.max_y - e.min_y));
    std::nth_element(sizes_.begin(),
                     sizes_.begin() + static_cast<std::ptrdiff_t>(sizes_.size() / 2), sizes_.end());
    cell = std::max(static_cast<double>(sizes_[sizes_.size() / 2]), kMinCellSize);
    most = kMaxCellsASide;
  }
  auto count = [&cell, most](double extent) {
    const double n = extent / cell + 1;
    return n < static_cast<double>(most) ? static_cast<std::size_t>(n) : most;
  };
  const double budget = std::max(4096.0, 4.0 * static_cast<double>(entries_.size()));
  while (static_cast<double>(count(extent_x)) * static_cast<double>(count(extent_y)) > budget)
    cell *= 2;
  cells_x_ = count(extent_x);
  cells_y_ = count(extent_y);
  cell_w_ = static_cast<float>(std::max(cell, extent_x / static_cast<double>(cells_x_) * 1.0001));
  cell_h_ = static_cast<float>(std::max(cell, extent_y / static_cast<double>(cells_y_) * 1.0001));
  cells_min_x_ = min_x;
  cells_min_y_ = min_y;
  cells_.resize(cells_x_ * cells_y_);
  for (std::uint32_t i = 0; i < entries_.size(); ++i) Place(i, true);
}

void ColliderIndex::CellRange(const Entry& e, std::size_t& x0, std::size_t& x1, std::size_t& y0,
                              std::size_t& y1) const {
  x0 = static_cast<std::size_t>((e.min_x - cells_min_x_) / cell_w_);
  x1 = std::min(cells_x_ - 1, static_cast<std::size_t>((e.max_x - cells_min_x_) / cell_w_));
  y0 = static_cast<std::size_t>((e.min_y - cells_min_y_) / cell_h_);
  y1 = std::min(cells_y_ - 1, static_cast<std::size_t>((e.max_y - cells_min_y_) / cell_h_));
}

void ColliderIndex::Place(std::uint32_t index, bool add) {
  std::size_t x0, x1, y0, y1;
  CellRange(entries_[index], x0, x1, y0, y1);
  for (std::size_t y = y0; y <= y1; ++y)
    for (std::size_t x = x0; x <= x1; ++x) {
      std::vector<std::uint32_t>& cell = cells_[y * cells_x_ + x];
      if (add) {
        cell.push_back(index);
      } else {
        // The order in a cell does not matter: the query takes the best.
        auto it = std::find(cell.begin(), cell.end(), index);
        if (it != cell.end()) {
          *it = cell.back();
          cell.pop_back();
        }
      }
    }
}

bool ColliderIndex::RefreshTree(GameObject* object, std::size_t& budget) {
  bool inside = true;
  walk_.clear();
  walk_.push_back(object);
  while (!walk_.empty()) {
    if (budget == 0) return false;  // cheaper to look at every entry
    --budget;
    GameObject* o = walk_.back();
    walk_.pop_back();
    for (GameObject* c : o->children()) walk_.push_back(c);
    const std::uint32_t slot = o->ref().index();
    if (slot >= entry_of_slot_.size() || entry_of_slot_[slot] == kNone) continue;
    const std::uint32_t i = entry_of_slot_[slot];
    Entry& e = entries_[i];
    if (e.object != o || ChainStamp(o) == e.stamp) continue;
    if (inside) Place(i, false);
    Fill(o, e);
    // Still inside the grid's extent: into its new cells; else the grid
    // is built again over the new bounds.
    inside = inside && e.min_x >= cells_min_x_ && e.min_y >= cells_min_y_ &&
             e.max_x < cells_min_x_ + cell_w_ * static_cast<float>(cells_x_) &&
             e.max_y < cells_min_y_ + cell_h_ * static_cast<float>(cells_y_);
    if (inside) Place(i, true);
  }
  return inside;
}

void ColliderIndex::Refresh(const Engine& engine) {
  if (built_version_ != scene_version_) {
    Rebuild(engine);
    return;
  }
  if (built_moves_ == moves_) return;
  built_moves_ = moves_;
  ++refreshes_;
  // The entries of the objects that moved and of their descendants get
  // their transform and bounds again, and their cells; unless the walk
  // through the moved trees would cost more than a look at every entry.
  std::size_t budget = 2 * entries_.size() + 16;
  bool walked = !moved_overflow_;
  bool inside = true;
  for (std::size_t i = 0; walked && i < moved_.size(); ++i) {
    if (RefreshTree(moved_[i], budget)) continue;
    inside = false;
    walked = budget > 0;
  }
  moved_.clear();
  if (!walked) {
    // Too many objects moved to follow one by one: every entry is looked at.
    moved_overflow_ = false;
    bool moved = !inside;
    for (Entry& e : entries_) {
      if (ChainStamp(e.object) == e.stamp) continue;
      Fill(e.object, e);
      moved = true;
    }
    if (moved) RebuildGrid();
    return;
  }
  if (!inside || cells_x_ == 0) RebuildGrid();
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
