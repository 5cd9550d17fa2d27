#pragma once
// The record a data handler receives: the event's id, name, data and
// sender, and the means to stop the event from reaching further handlers.

#include <any>
#include <string>

class IDispatcher;

class CEvent {
 public:
  CEvent(int id, std::string name, std::any data, IDispatcher* dispatcher);

  int id() const { return _id; }
  // Empty for events dispatched by id.
  const std::string& name() const { return _name; }
  // The data passed to the dispatch; empty when none was.
  const std::any& data() const { return _data; }
  // The data as T, or nullptr when there is none or it is of another type.
  template <class T>
  const T* data_as() const {
    return std::any_cast<T>(&_data);
  }
  IDispatcher* dispatcher() const { return _dispatcher; }
  IDispatcher* target() const { return _dispatcher; }
  const void* currentTarget() const { return _currentTarget; }
  bool isStoped() const { return _isStoped; }
  bool isLocked() const { return _isLocked; }

  // Later handlers run only when bound to the same target as the handler
  // that received the event last.
  void stopPropagation() { _isStoped = true; }
  // No later handler runs.
  void stopImmediatePropagation() {
    _isStoped = true;
    _isLocked = true;
  }
  // Whether a handler bound to `val` may receive the event now.
  bool canBeDisptached(const void* val);

  // Target of the last handler that received the event before a stop.
  const void* _currentTarget = nullptr;

 private:
  int _id;
  std::string _name;
  std::any _data;
  IDispatcher* _dispatcher;
  bool _isStoped = false;
  bool _isLocked = false;
};
