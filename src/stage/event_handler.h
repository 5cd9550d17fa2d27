#pragma once
// Event handlers bound to a listener object. A handler remembers its target
// (the listening object) and a key for the operation it calls, so that a
// handler made afresh for the same target and operation compares equal to
// the one registered earlier; that is how listeners are removed. The target
// is also what stopPropagation compares.
//
//   EventHandlerFunction(this, &Page::PlayHandle)           // member operation
//   DataEventHandlerFunction(this, &Control::OnUpdate)      // takes CEvent&
//   EventHandlerFunction(this, "close", [this] { ... })     // lambda, named key
//   EventHandlerFunction(this, [this] { ... })              // lambda, equal only to its copies

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

class CEvent;

namespace stage_detail {
std::uint64_t NextHandlerSerial();

// The address that identifies an object whatever base-class pointer it is
// reached through.
template <class T>
const void* Identity(const T* target) {
  if constexpr (std::is_polymorphic_v<T>) {
    return target ? dynamic_cast<const void*>(target) : nullptr;
  } else {
    return static_cast<const void*>(target);
  }
}
}  // namespace stage_detail

template <class... Args>
class BoundHandler {
 public:
  using Callable = std::function<void(Args...)>;

  BoundHandler() = default;

  // Bound to `target` and its operation `method`.
  template <class T, class C, class M>
  requires std::is_base_of_v<C, T> && std::is_member_function_pointer_v<M C::*> BoundHandler(
      T* target, M C::*method)
      : target_(stage_detail::Identity(target)),
        key_(MethodKey(method)),
        call_([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }) {}

  // A callable bound to `target`; handlers with the same target and key are equal.
  BoundHandler(const void* target, std::string key, Callable call)
      : target_(target), key_("k:" + std::move(key)), call_(std::move(call)) {}

  // A callable bound to `target` that equals only its own copies.
  BoundHandler(const void* target, Callable call)
      : target_(target),
        key_("u:" + std::to_string(stage_detail::NextHandlerSerial())),
        call_(std::move(call)) {}

  void operator()(Args... args) const { call_(std::forward<Args>(args)...); }
  const void* target() const { return target_; }
  explicit operator bool() const { return static_cast<bool>(call_); }

  friend bool operator==(const BoundHandler& a, const BoundHandler& b) {
    return a.target_ == b.target_ && a.key_ == b.key_;
  }

 private:
  template <class P>
  static std::string MethodKey(P method) {
    std::string key(sizeof(P), '\0');
    std::memcpy(key.data(), &method, sizeof(P));
    return "m:" + key + typeid(P).name();
  }

  const void* target_ = nullptr;
  std::string key_;
  Callable call_;
};

// A handler that takes nothing.
using EventHandlerFunction = BoundHandler<>;
// A handler that receives the event record (and may stop its propagation).
using DataEventHandlerFunction = BoundHandler<CEvent&>;
