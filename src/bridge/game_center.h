#pragma once
// Placeholder components of the bridge set-up; they carry nothing.

#include "engine/behaviour.h"

class GameCenter : public rw::Behaviour {};

// The type of the controller's ad-view template; nothing uses it.
class AdS : public rw::Behaviour {};

class ZOVODIvuredadeze {};
