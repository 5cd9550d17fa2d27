#pragma once
// The window loop: the game in an SDL2 window on the real clock.

#include "platform/app.h"

namespace rw {

// Runs until the window is closed (or a quit line of the input script).
// Without a display it says so, shows the headless command and returns 1.
int RunWindow(const AppOptions& options, const GameHooks& hooks);

// Writes the engine's current frame as a PNG, drawn by the software
// renderer at the engine's screen size; false when writing failed (logged).
bool WriteScreenshot(Engine& engine, const std::string& path);

}  // namespace rw
