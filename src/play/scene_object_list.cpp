#include "play/scene_object_list.h"

#include <unordered_map>

namespace {

std::uint64_t Key(rw::ObjectRef r) {
  return (static_cast<std::uint64_t>(r.index()) << 32) | r.generation();
}

}  // namespace

void SceneObjectList::Count(rw::ObjectRef ref, int by) {
  if (ref.IsNone()) return;
  if (ref.index() >= members_.size()) members_.resize(ref.index() + 1);
  Member& m = members_[ref.index()];
  if (m.generation != ref.generation()) {
    // Another object of the same slot: the list holds entries of both only
    // when one of them is gone, and a gone object is never looked for
    // (ObjectRef of a live object has the slot's current generation).
    if (by < 0 || m.count > 0) {
      if (by > 0) ++stale_;
      return;
    }
    m = Member{ref.generation(), 0};
  }
  m.count = static_cast<std::uint32_t>(static_cast<int>(m.count) + by);
}

void SceneObjectList::RemoveEach(const SceneObjectList& gone) {
  if (gone.empty() || refs_.empty()) return;
  // How many entries of each object go, then one pass that keeps the rest
  // in order: the first entries of an object go, as one search each would.
  std::unordered_map<std::uint64_t, std::uint32_t> to_remove;
  for (const rw::ObjectRef& r : gone.refs_) ++to_remove[Key(r)];
  std::vector<rw::ObjectRef> kept;
  kept.reserve(refs_.size());
  for (const rw::ObjectRef& r : refs_) {
    auto it = to_remove.find(Key(r));
    if (it != to_remove.end() && it->second > 0) {
      --it->second;
      continue;
    }
    kept.push_back(r);
  }
  refs_.swap(kept);
  // The counts again from what is left (the removal is rare: a segment).
  members_.clear();
  stale_ = 0;
  for (const rw::ObjectRef& r : refs_) Count(r, +1);
}
