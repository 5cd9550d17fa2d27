#pragma once
// Event names and the data records sent with events.

#include <string>
#include <utility>

struct Event {
  // A pressed button was released.
  static constexpr const char* EVENT_MOUSE_UP = "mouse_up";
};

// Data of "mouse_draging": the pointer position in world units during a drag.
struct DEvent {
  static constexpr const char* EVENT_MOUSE_DRAG_UP = "mouse_draging";
  DEvent(float x, float y) : xx(x), yy(y) {}
  float xx;
  float yy;
};

// Text delivered by the resource loader.
struct TxtEvent {
  explicit TxtEvent(std::string text) : txt(std::move(text)) {}
  std::string txt;
};

// Outcome of the online configuration request.
struct UpdateEvent {
  UpdateEvent(std::string outcome, int kind) : type(kind), state(std::move(outcome)) {}
  int type;
  std::string state;
};

// A score value; nothing in this game sends it.
struct FlyEvent {
  explicit FlyEvent(int score) : Score(score) {}
  int Score;
};
