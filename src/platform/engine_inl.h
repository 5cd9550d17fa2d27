/*
 * Runs a callable and logs any std::exception it throws, so the caller carries on; other thrown
 * types still escape.
 */
#pragma once
// Template members of Engine.

#include <exception>
#include <string>

#include "platform/log.h"

namespace rw {

template <class F>
void Engine::Guard(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError("engine", std::string(what) + " failed: " + e.what());
  }
}

}  // namespace rw
