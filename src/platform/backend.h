#pragma once
// What a run needs from the machine beyond files and the clock: the sound
// card, the preferences database, HTTP, the window and the renderer of
// screenshots. The platform layer reaches them only through this
// interface, so it links without SDL, SQLite or libcurl; each backend
// folder (platform/desktop, platform/web; CMake builds the one the target
// needs) implements it, and the executable hands it to RunApp.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/texture_loader.h"

namespace rw {

struct AppOptions;
struct GameHooks;
class AudioDevice;
class BackgroundHttpClient;
class FileStore;
class HostActions;
class Settings;
struct HttpLimits;
class PrefsStore;

// Draws headless frames into memory (--draw-frames).
class FrameRenderer : public RenderBackend {
 public:
  // A hash of the last picture's pixels (--picture-log).
  virtual std::uint64_t PixelHash() const = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The sound card, or the recording device when headless or when no sound
  // card can be opened (logged).
  virtual std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) const = 0;
  // Where this build keeps its data folder (--data-dir, empty = not given)
  // and its preferences.
  virtual std::unique_ptr<FileStore> MakeFileStore(const std::string& data_dir_option,
                                                   const std::string& assets_dir) const = 0;
  virtual std::unique_ptr<PrefsStore> OpenPrefs(FileStore& files) const = 0;
  virtual std::unique_ptr<BackgroundHttpClient> MakeHttpClient(const HttpLimits& limits) const = 0;
  // The headless renderer at the given size, drawing every frame with
  // every_frame (--draw-frames), else only when asked; null where the build
  // has none.
  virtual std::unique_ptr<FrameRenderer> MakeFrameRenderer(int width, int height,
                                                           bool every_frame) const = 0;
  // Settings the place the game runs in gives, as name and value (the
  // browser's settings.json beside the page); the command line's --setting
  // wins.
  virtual std::vector<std::pair<std::string, std::string>> SiteSettings() const = 0;
  // The game's images that come after start-up (the browser fetches those
  // the first page does not draw after its first frame); none elsewhere.
  virtual std::vector<LaterImage> LaterImages() const = 0;
  // What the host does with web addresses and shared texts (host.h).
  virtual std::unique_ptr<HostActions> MakeHostActions(const Settings& settings) const = 0;
  // Writes the engine's current frame as a PNG; false when writing failed (logged).
  virtual bool WriteScreenshot(Engine& engine, const std::string& path) const = 0;
  // The window loop: the game on the real clock until the player quits.
  virtual int RunWindow(const AppOptions& options, const GameHooks& hooks) const = 0;
};

// The backend of this build. Declared here for the executables; defined in
// the backend folder they link. The platform layer itself never calls it.
const Backend& BuildBackend();

}  // namespace rw
