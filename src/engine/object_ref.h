#pragma once
// A checked handle to a scene object: an index into the engine's object
// table plus the generation of that slot. Once the object is destroyed the
// handle resolves to nullptr, so messages, tweens and timers aimed at it go
// nowhere instead of touching freed memory.

#include <cstdint>

namespace rw {

class GameObject;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::uint32_t index, std::uint32_t generation)
      : index_(index), generation_(generation) {}
  // Implicit from a live object, so callers can pass `gameObject()` directly.
  ObjectRef(const GameObject* object);  // NOLINT(google-explicit-constructor)

  // The object, or nullptr when the handle is empty or the object is gone.
  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool IsNone() const { return generation_ == 0; }

  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0 = no object
};

}  // namespace rw
