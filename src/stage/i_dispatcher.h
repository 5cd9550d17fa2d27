#pragma once
// The dispatcher interface: listeners per event id, an event named by text
// keyed by EventNameHash of its name. Data handlers run before plain
// handlers, each group in order of registration.

#include <any>
#include <string>

#include "stage/c_event.h"
#include "stage/event_handler.h"

class IDispatcher {
 public:
  virtual ~IDispatcher() = default;

  // Appends handler to the list for the event; the same handler may be added twice.
  virtual void addEventListener(const std::string& eventName, EventHandlerFunction handler) = 0;
  virtual void addEventListener(int eventID, EventHandlerFunction handler) = 0;
  virtual void addEventListener(const std::string& eventName, DataEventHandlerFunction handler) = 0;
  virtual void addEventListener(int eventID, DataEventHandlerFunction handler) = 0;
  // Removes the first equal handler; nothing happens when there is none.
  virtual void removeEventListener(const std::string& eventName, EventHandlerFunction handler) = 0;
  virtual void removeEventListener(int eventID, EventHandlerFunction handler) = 0;
  virtual void removeEventListener(const std::string& eventName,
                                   DataEventHandlerFunction handler) = 0;
  virtual void removeEventListener(int eventID, DataEventHandlerFunction handler) = 0;
  // Delivers the event to the handlers registered when it starts. An
  // exception from a handler ends the dispatch and reaches the caller.
  virtual void dispatchEvent(int eventID) = 0;
  virtual void dispatchEvent(int eventID, std::any data) = 0;
  virtual void dispatchEvent(const std::string& eventName) = 0;
  virtual void dispatchEvent(const std::string& eventName, std::any data) = 0;
  // The same as dispatchEvent.
  virtual void dispatch(int eventID) = 0;
  virtual void dispatch(int eventID, std::any data) = 0;
  virtual void dispatch(const std::string& eventName) = 0;
  virtual void dispatch(const std::string& eventName, std::any data) = 0;
  // Drops every listener of both kinds.
  virtual void clearEvents() = 0;
};

// The event id of a name: a pairwise djb2-style hash over the name's UTF-16
// code units (the text is UTF-8), stopping at a unit 0. "" gives 371857150.
int EventNameHash(const std::string& name);
