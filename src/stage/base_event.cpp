/*
 * Defines the strings behind the BaseEvent names. They are constant pointers to literals, so they
 * last for the whole program and need no release.
 */
#include "stage/base_event.h"

const char* const BaseEvent::READY = "ready";
const char* const BaseEvent::LOADED = "loaded";
const char* const BaseEvent::FAILED = "failed";
const char* const BaseEvent::CHANGED = "changed";
const char* const BaseEvent::COMPLETE = "complete";
const char* const BaseEvent::INITIALIZED = "initialized";
const char* const BaseEvent::NO = "no";
const char* const BaseEvent::YES = "yes";
const char* const BaseEvent::OPEN = "open";
// The text is "close", without the final d of the member name.
const char* const BaseEvent::CLOSED = "close";
const char* const BaseEvent::CLICK = "click";
const char* const BaseEvent::DOUBLE_CLICK = "double_click";
const char* const BaseEvent::ANIMATION_STARTED = "animation_started";
const char* const BaseEvent::ANIMATION_COMPLETE = "animation_complete";
