#pragma once
// The backend of the target being built. Both targets share this one
// declaration: desktop/desktop_backend.cpp (SDL2, SQLite, libcurl) and
// web/web_backend.cpp (canvas and WebGL, the browser's storage, fetch)
// each define its members, and a build links exactly one of them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/backend.h"

namespace rw {

class TargetBackend final : public Backend {
 public:
  std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) const override;
  std::unique_ptr<FileStore> MakeFileStore(const std::string& data_dir_option,
                                           const std::string& assets_dir) const override;
  std::unique_ptr<PrefsStore> OpenPrefs(FileStore& files) const override;
  std::unique_ptr<BackgroundHttpClient> MakeHttpClient(const HttpLimits& limits) const override;
  std::unique_ptr<FrameRenderer> MakeFrameRenderer(int width, int height,
                                                   bool every_frame) const override;
  std::vector<std::pair<std::string, std::string>> SiteSettings() const override;
  std::vector<LaterImage> LaterImages() const override;
  std::unique_ptr<HostActions> MakeHostActions(const Settings& settings) const override;
  bool WriteScreenshot(Engine& engine, const std::string& path) const override;
  int RunWindow(const AppOptions& options, const GameHooks& hooks) const override;
};

}  // namespace rw
