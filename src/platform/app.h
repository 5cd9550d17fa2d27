#pragma once
// The executable's driver: command-line flags, the headless loop on the
// virtual clock and the window loop on the real clock. The game itself is
// handed in as hooks, so the platform never includes game code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace rw {

struct AppOptions {
  bool headless = false;
  int frames = 600;  // headless: frames to run
  double fps = 60;   // headless: virtual frames per second
  std::uint64_t seed = 1;
  std::string input_file;  // input script, empty = none
  std::string screenshot;  // PNG written from the last frame, empty = none
  int width = 800;         // screen pixels (headless; the window's first size)
  int height = 480;
  std::string data_dir;    // empty = $XDG_DATA_HOME/ropewick or ~/.local/share/ropewick
  std::string assets_dir;  // empty = the built-in assets folder
  std::vector<std::pair<std::string, std::string>> settings;      // --setting NAME=VALUE
  std::vector<std::pair<std::string, int>> pref_ints;             // --pref-int KEY=N
  std::vector<std::pair<std::string, std::string>> pref_strings;  // --pref-string KEY=TEXT
  bool mute = false;
  bool report = false;
  bool draw_frames = false;  // headless: draw every frame with the software renderer
  // Headless: pictures a second drawn between the frames, as a display of
  // that refresh rate shows them (0: one picture per frame). Implies drawing.
  double refresh = 0;
  // Headless: a line per drawn picture, "<seconds> <pixel hash>" (implies drawing).
  std::string picture_log;
  // --write-asset-manifest: every asset file checked at start, the manifest
  // of them written here, and no frames (implies headless).
  std::string write_asset_manifest;
};

class NativeHost;
class HostActions;
class PrefsStore;
class Settings;

// Makes the run's native host from the settings, the preferences and the
// backend's actions on the machine.
using MakeHost = std::function<std::unique_ptr<NativeHost>(const Settings&, PrefsStore&,
                                                           std::unique_ptr<HostActions>)>;

struct GameHooks {
  // Builds the scene once the engine exists (before the first frame).
  std::function<void(Engine&, const AppOptions&)> setup;
  // After the quit notification, before the engine goes: e.g. the --report output.
  std::function<void(Engine&, const AppOptions&)> on_exit;
  // What --version prints (the program's name, version and commit); without
  // one the program has no --version.
  const char* version = nullptr;
  // The game's native host; without one, a RecordingHost (it records the
  // commands and answers none).
  MakeHost make_host;
  // The --report text as it stands (the browser build's page reads it).
  std::function<std::string(Engine&)> report;
};

// Parses flags; on a bad flag prints a message and exits with kExitUsage.
AppOptions ParseAppOptions(int argc, char** argv);
// Writes text and a line end to standard output, and flushes it.
void PrintLine(std::string_view text);
std::string AppUsage();

class Backend;

// The whole run: flags, sound, then the headless loop or the backend's window loop.
int RunApp(int argc, char** argv, const GameHooks& hooks, const Backend& backend);
// The input script named by --input (empty without one); a bad script is fatal.
std::vector<ScriptEvent> LoadInputScript(const AppOptions& options);
// The headless loop: `frames` frames of 1/fps seconds, input from the script.
int RunHeadless(const AppOptions& options, const GameHooks& hooks, const Backend& backend);

}  // namespace rw
