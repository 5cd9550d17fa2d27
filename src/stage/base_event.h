#pragma once
// General event names of the framework; nothing in this game dispatches them.

struct BaseEvent {
  static const char* const READY;
  static const char* const LOADED;
  static const char* const FAILED;
  static const char* const CHANGED;
  static const char* const COMPLETE;
  static const char* const INITIALIZED;
  static const char* const NO;
  static const char* const YES;
  static const char* const OPEN;
  static const char* const CLOSED;
  static const char* const CLICK;
  static const char* const DOUBLE_CLICK;
  static const char* const ANIMATION_STARTED;
  static const char* const ANIMATION_COMPLETE;
};
