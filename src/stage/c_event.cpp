/*
 * Holds an event's data and decides whether a target may still receive it.
 */
#include "stage/c_event.h"

#include <utility>

CEvent::CEvent(int id, std::string name, std::any data, IDispatcher* dispatcher)
    : _id(id), _name(std::move(name)), _data(std::move(data)), _dispatcher(dispatcher) {}

bool CEvent::canBeDisptached(const void* val) {
  if (_isLocked) return false;
  // A stopped event still passes for its current target.
  if (_isStoped) return _currentTarget == val;
  _currentTarget = val;
  return true;
}
