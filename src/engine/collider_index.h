#pragma once
// The point query's index of the 2D colliders on active objects.
//
// It caches each collider's world transform and bounds: a change of an
// active flag, a parent, a collider or a destruction (SceneChanged)
// rebuilds the list, a transform change (Moved) refreshes the entries whose
// object or an ancestor moved, so the many queries of one game step cost a
// bounds test per collider. A grid of cells (at least kCellSize world units
// a side) over the cached bounds lets a query test only the colliders whose
// bounds reach its cell; the answer is the same as testing them all.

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
  // A transform changed.
  void Moved() { ++moves_; }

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
  void RebuildGrid();
  static constexpr float kCellSize = 1.0f;

  std::uint64_t scene_version_ = 1;  // bumped by every change the index depends on
  std::uint64_t built_version_ = 0;
  std::uint64_t moves_ = 0;  // bumped by every transform change
  std::uint64_t built_moves_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::vector<std::uint32_t>> cells_;  // indices into entries_
  std::size_t cells_x_ = 0, cells_y_ = 0;
  float cells_min_x_ = 0, cells_min_y_ = 0;
  float cell_w_ = kCellSize, cell_h_ = kCellSize;
};

}  // namespace rw
