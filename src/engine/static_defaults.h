#pragma once
// StaticDefaults: the values a set of class statics hold when the program
// starts, kept so that a reset (a new game scene, a new test) puts back
// exactly those. Each start value is then written once, where the static is
// defined, and a reset cannot drift from it.
//
// Make it a const object at namespace scope (so private to its file) in the
// file that defines the statics, below their definitions: the statics of one
// file are initialised in the order they are written, so it copies their
// start values, including ones that are computed from other statics.

#include <tuple>

namespace rw {

template <class... T>
class StaticDefaults {
 public:
  explicit StaticDefaults(T&... statics) : places_(&statics...), values_(statics...) {}
  StaticDefaults(const StaticDefaults&) = delete;
  StaticDefaults& operator=(const StaticDefaults&) = delete;

  // Writes the start values back, in the order the statics were named.
  void Restore() const {
    std::apply(
        [this](T*... places) {
          std::apply([&places...](const T&... values) { ((*places = values), ...); }, values_);
        },
        places_);
  }

 private:
  std::tuple<T*...> places_;
  std::tuple<T...> values_;
};

}  // namespace rw
