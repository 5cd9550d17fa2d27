#pragma once
// A list of scene objects (the collision areas a figure tests) that also
// answers "is this object in it?" at once, however long it is: a segment
// may hold tens of thousands of areas, and a figure asks for every point
// that touches one, many times a step.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/object_ref.h"

class SceneObjectList {
 public:
  SceneObjectList() = default;
  SceneObjectList(std::initializer_list<rw::ObjectRef> refs) {
    for (const rw::ObjectRef& r : refs) push_back(r);
  }

  void push_back(rw::ObjectRef ref) {
    refs_.push_back(ref);
    Count(ref, +1);
  }
  // Every object of `more`, after those already here.
  void Append(const SceneObjectList& more) {
    for (const rw::ObjectRef& r : more.refs_) push_back(r);
  }
  // One entry for each object of `gone` (the first where it is here more
  // than once), the others keeping their order.
  void RemoveEach(const SceneObjectList& gone);
  void clear() {
    refs_.clear();
    members_.clear();
    stale_ = 0;
  }

  // Whether an entry holds this object. Exact for a live object's ref (the
  // only kind the point query gives); `stale_` entries of gone objects
  // whose slot another entry's object holds are not counted, so for those
  // it answers by a search.
  bool Contains(rw::ObjectRef ref) const {
    if (ref.index() < members_.size() && members_[ref.index()].generation == ref.generation())
      return members_[ref.index()].count > 0;
    return stale_ > 0 && Search(ref);
  }
  std::size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  const rw::ObjectRef& operator[](std::size_t i) const { return refs_[i]; }
  std::vector<rw::ObjectRef>::const_iterator begin() const { return refs_.begin(); }
  std::vector<rw::ObjectRef>::const_iterator end() const { return refs_.end(); }

 private:
  // How many entries hold the object of this slot, of which generation.
  struct Member {
    std::uint32_t generation = 0;
    std::uint32_t count = 0;
  };
  void Count(rw::ObjectRef ref, int by);
  bool Search(rw::ObjectRef ref) const {
    for (const rw::ObjectRef& r : refs_)
      if (r == ref) return true;
    return false;
  }

  std::vector<rw::ObjectRef> refs_;
  std::vector<Member> members_;  // by the objects' slot index
  std::size_t stale_ = 0;        // entries not counted in members_ (see Contains)
};
