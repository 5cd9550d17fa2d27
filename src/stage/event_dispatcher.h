#pragma once
// EventDispatcher: the dispatcher as a behaviour on a scene object (its
// end-of-life step drops all listeners). EventDispatcherBase: the same for
// plain objects.

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "stage/i_dispatcher.h"

namespace stage_detail {
struct PlainObject {};
}  // namespace stage_detail

// The shared implementation over the two bases.
template <class Base>
class DispatcherOf : public Base, public IDispatcher {
 public:
  void addEventListener(const std::string& eventName, EventHandlerFunction handler) override;
  void addEventListener(int eventID, EventHandlerFunction handler) override;
  void addEventListener(const std::string& eventName, DataEventHandlerFunction handler) override;
  void addEventListener(int eventID, DataEventHandlerFunction handler) override;
  void removeEventListener(const std::string& eventName, EventHandlerFunction handler) override;
  void removeEventListener(int eventID, EventHandlerFunction handler) override;
  void removeEventListener(const std::string& eventName, DataEventHandlerFunction handler) override;
  void removeEventListener(int eventID, DataEventHandlerFunction handler) override;
  void dispatchEvent(int eventID) override;
  void dispatchEvent(int eventID, std::any data) override;
  void dispatchEvent(const std::string& eventName) override;
  void dispatchEvent(const std::string& eventName, std::any data) override;
  void dispatch(int eventID) override;
  void dispatch(int eventID, std::any data) override;
  void dispatch(const std::string& eventName) override;
  void dispatch(const std::string& eventName, std::any data) override;
  void clearEvents() override;

  static std::vector<EventHandlerFunction> cloenArray(
      const std::vector<EventHandlerFunction>& list);
  static std::vector<DataEventHandlerFunction> cloenArray(
      const std::vector<DataEventHandlerFunction>& list);

  // Plain handlers per event id, in order of registration.
  std::map<int, std::vector<EventHandlerFunction>> listners;
  // Data handlers per event id, in order of registration.
  std::map<int, std::vector<DataEventHandlerFunction>> dataListners;

 protected:
  void Deliver(int eventID, const std::string& eventName, std::any data);
};

class EventDispatcher : public DispatcherOf<rw::Behaviour> {
 public:
  // End-of-life step. A subclass that declares its own keeps its listeners.
  void OnDestroy() override { clearEvents(); }
};

class EventDispatcherBase : public DispatcherOf<stage_detail::PlainObject> {
 public:
  // Nothing calls it; kept for symmetry with EventDispatcher.
  void OnDestroy() { clearEvents(); }
};

extern template class DispatcherOf<rw::Behaviour>;
extern template class DispatcherOf<stage_detail::PlainObject>;
