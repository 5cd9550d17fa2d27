#pragma once
// The browser backend: a canvas with WebGL for the window, the page's
// audio, the browser's storage for the preferences and fetch for HTTP.

#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/backend.h"

namespace rw {

class AudioDevice;

class WebBackend : public Backend {
 public:
  std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) const override;
  std::unique_ptr<FileStore> MakeFileStore(const std::string& data_dir_option,
                                           const std::string& assets_dir) const override;
  std::unique_ptr<PrefsStore> OpenPrefs(FileStore& files) const override;
  std::unique_ptr<BackgroundHttpClient> MakeHttpClient(const HttpLimits& limits) const override;
  std::unique_ptr<FrameRenderer> MakeFrameRenderer(int width, int height,
                                                   bool every_frame) const override;
  std::unique_ptr<HostActions> MakeHostActions(const Settings& settings) const override;
  // settings.json beside the page (web_host.cpp).
  std::vector<std::pair<std::string, std::string>> SiteSettings() const override;
  // The images of the site's second package (web_shell.html).
  std::vector<LaterImage> LaterImages() const override;
  bool WriteScreenshot(Engine& engine, const std::string& path) const override;
  int RunWindow(const AppOptions& options, const GameHooks& hooks) const override;
};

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
