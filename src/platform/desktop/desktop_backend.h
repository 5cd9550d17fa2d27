#pragma once
// The desktop backend's parts: SDL2 for the window, the sound card and the
// software renderer, SQLite for the preferences, libcurl for HTTP.
// TargetBackend (target_backend.h) hands them to the game.

#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/target_backend.h"

namespace rw {

class AudioDevice;

// The sound card through SDL, or the recording device when headless or when
// no sound card can be opened (logged).
std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless);

// The window loop: the game in an SDL2 window on the real clock. Runs until
// the window is closed (or a quit line of the input script). Without a
// display it says so, shows the headless command and returns 1.
int RunWindow(const AppOptions& options, const GameHooks& hooks);

// The desktop's host actions: the url_opener program, the SDL clipboard.
std::unique_ptr<HostActions> MakeDesktopHostActions(const Settings& settings);

// Writes the engine's current frame as a PNG, drawn by the software
// renderer at the engine's screen size; false when writing failed (logged).
bool WriteScreenshot(Engine& engine, const std::string& path);

}  // namespace rw
