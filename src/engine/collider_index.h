#pragma once
// The point query's index of the 2D colliders on active objects.
//
// It caches each collider's world transform and bounds: a change of an
// active flag, a parent, a collider or a destruction (SceneChanged)
// rebuilds the list, a transform change (Moved) refreshes the entries of
// the moved object and its descendants only, and moves them between the
// cells of the grid, so a scene of many colliders of which few move costs
// no more a step than a small one. A grid of cells about the size of a
// typical collider over the cached bounds lets a query test only the
// colliders whose bounds reach its cell; the answer is the same as testing
// them all.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/components.h"
#include "engine/math.h"

namespace rw {

class Engine;
class GameObject;

// Whether the collider's shape holds the point p, in the object's local units.
bool ShapeContains(const Collider2D& collider, Vec2 p);

class ColliderIndex {
 public:
  // An active flag, a parent or a collider changed, or an object went.
  void SceneChanged() { ++scene_version_; }
  // The transform of `object` changed.
  void Moved(GameObject* object);

  // The first enabled 2D collider on an active object of the engine holding
  // the world point: nearest the camera (lowest world z), then the most
  // recently created. Null when none.
  GameObject* OverlapPoint(const Engine& engine, Vec2 world);

 private:
  struct Entry {
    GameObject* object;
    Affine to_local;
    float z;
    std::uint64_t serial;
    float min_x, min_y, max_x, max_y;  // world bounds
    std::uint64_t stamp;               // move stamps of the object's chain when filled
  };
  // False for a collider without extent (an empty polygon).
  static bool Fill(GameObject* object, Entry& entry);
  void Rebuild(const Engine& engine);
  void Refresh(const Engine& engine);
  // Refreshes the entries of `object` and its descendants, looking at no
  // more than `budget` objects (counted down); false when one left the
  // grid's extent (the grid must be built again) or the budget ran out.
  bool RefreshTree(GameObject* object, std::size_t& budget);
  void RebuildGrid();
  // The cells an entry's bounds reach.
  void CellRange(const Entry& e, std::size_t& x0, std::size_t& x1, std::size_t& y0,
                 std::size_t& y1) const;
  void Place(std::uint32_t index, bool add);
  // From this many colliders on, moves are followed object by object and
  // the grid's cells fit the colliders' size.
  static constexpr std::size_t kManyColliders = 512;
  static constexpr double kMinCellSize = 1e-3;  // world units
  static constexpr std::size_t kMaxCellsASide = 4096;

  std::uint64_t scene_version_ = 1;  // bumped by every change the index depends on
  std::uint64_t built_version_ = 0;
  std::uint64_t moves_ = 0;  // bumped by every transform change
  std::uint64_t built_moves_ = 0;
  std::vector<Entry> entries_;
  // The entry of each object slot (kNone: none), for the moved objects.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> entry_of_slot_;
  // Objects moved since the last refresh, each once (the refresh they were
  // queued for, by slot); past a quarter of the entries' number every
  // entry is looked at instead.
  std::vector<GameObject*> moved_;
  std::vector<std::uint64_t> queued_in_;
  std::uint64_t refreshes_ = 1;
  bool moved_overflow_ = false;
  std::vector<GameObject*> walk_;                  // scratch of RefreshTree
  std::vector<std::vector<std::uint32_t>> cells_;  // indices into entries_
  std::size_t cells_x_ = 0, cells_y_ = 0;
  float cells_min_x_ = 0, cells_min_y_ = 0;
  float cell_w_ = 1, cell_h_ = 1;
  std::vector<float> sizes_;  // scratch of RebuildGrid
};

}  // namespace rw
