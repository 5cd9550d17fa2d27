#pragma once
// The browser backend: a canvas with WebGL for the window, the page's
// audio, the browser's storage for the preferences and fetch for HTTP.

#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/target_backend.h"

namespace rw {

class AudioDevice;

// The page's sound output, or the recording device when headless.
std::unique_ptr<AudioDevice> OpenWebAudioDevice(bool headless);
// Makes parts of the clips the page's sound output will mix, for about
// `seconds`; nothing on another device.
void MakeWebAudioClips(AudioDevice& device, double seconds);
// The browser's host actions: a new tab, the share sheet, the clipboard.
std::unique_ptr<HostActions> MakeWebHostActions();

// The game on the page's canvas. Does not return while the page lives:
// from here on the browser runs the loop.
int RunWebWindow(const AppOptions& options, const GameHooks& hooks);

}  // namespace rw
