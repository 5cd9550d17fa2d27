#pragma once
// A scene object: name, active flag, parent and children, a 2D transform
// (local position, local scale, rotation about z in degrees counter-clockwise,
// as world units have y up) and the behaviours and built-in parts on it.
// Objects are made and destroyed only through the Engine.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace rw {

class Engine;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  ObjectRef ref() const { return ObjectRef(index_, generation_); }
  // Destroy was asked for; the object goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  // Active state. Becoming active in the hierarchy runs OnEnable on the
  // behaviours of this object and of its newly active descendants.
  bool activeSelf() const { return active_; }
  // Kept up to date by SetActive and SetParent (the frame asks it of every
  // behaviour several times).
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  // Parents under `parent` (nullptr: the scene root). With keep_world the
  // world position stays, otherwise the local values stay.
  void SetParent(GameObject* parent, bool keep_world = false);
  const std::vector<GameObject*>& children() const { return children_; }
  // Direct child by name, or nullptr.
  GameObject* FindChild(std::string_view name) const;
  // Descendant by name, depth first, or nullptr.
  GameObject* FindDescendant(std::string_view name) const;

  Vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(Vec3 p) {
    local_position_ = p;
    Moved();
  }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(Vec3 s) {
    local_scale_ = s;
    Moved();
  }
  float localRotation() const { return rotation_z_; }  // degrees, counter-clockwise
  void SetLocalRotation(float degrees) {
    rotation_z_ = degrees;
    Moved();
  }

  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  Affine WorldTransform() const;
  float WorldZ() const;

  // Behaviours.
  template <class T, class... Args>
  T* AddBehaviour(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto b = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = b.get();
    Attach(std::move(b));
    return raw;
  }
  template <class T>
  T* GetBehaviour() const {
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  // Searches this object and then its descendants, depth first.
  template <class T>
  T* GetBehaviourInChildren() const {
    if (auto* t = GetBehaviour<T>()) return t;
    for (auto* c : children_)
      if (auto* t = c->GetBehaviourInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  // Built-in parts; each Add replaces an earlier one of its kind.
  SpriteRenderer* renderer() const { return renderer_.get(); }
  SpriteRenderer& AddRenderer();
  Collider2D* collider2d() const { return collider2d_.get(); }
  Collider2D& AddCollider2D(Collider2D collider);
  BoxCollider3D* collider3d() const { return collider3d_.get(); }
  BoxCollider3D& AddCollider3D(BoxCollider3D collider);
  Camera* camera() const { return camera_.get(); }
  Camera& AddCamera();

  Engine& engine() const { return *engine_; }
  std::uint64_t serial() const { return serial_; }  // creation order
  // Grows with every change of this object's own transform (the engine's
  // point query refreshes what moved).
  std::uint64_t move_stamp() const { return move_stamp_; }

 private:
  friend class Engine;
  GameObject(Engine* engine, std::uint32_t index, std::uint32_t generation, std::uint64_t serial);
  void Attach(std::unique_ptr<Behaviour> behaviour);
  // Activity, parent or collider changed: the engine's point-query cache is stale.
  void Changed();
  // A change of the local transform.
  void Moved();
  void RunEnable();
  // Recomputes the cached hierarchy state here and below.
  void UpdateActiveInHierarchy();

  Engine* engine_;
  std::uint32_t index_;
  std::uint32_t generation_;
  std::uint64_t serial_;
  std::uint64_t move_stamp_ = 0;
  std::string name_;
  bool active_ = true;
  bool active_in_hierarchy_ = true;
  bool destroying_ = false;
  bool collected_ = false;  // taken into the end-of-frame destruction sweep
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 local_position_;
  Vec3 local_scale_{1, 1, 1};
  float rotation_z_ = 0;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  std::unique_ptr<SpriteRenderer> renderer_;
  std::unique_ptr<Collider2D> collider2d_;
  std::unique_ptr<BoxCollider3D> collider3d_;
  std::unique_ptr<Camera> camera_;
};

}  // namespace rw
