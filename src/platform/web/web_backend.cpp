// The browser build's data folder and preferences: the preferences in the
// browser's storage (they survive a reload), a data folder in memory for
// this visit (the icon cache is fetched again on the next one); the built-in
// assets are preloaded into the module's in-memory files.
#include "platform/web/web_backend.h"

#include <cstdlib>
#include <sstream>

#include "engine/log.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/web/web_http.h"
#include "platform/web/web_js.h"
#include "platform/web/web_prefs.h"

namespace rw {

std::unique_ptr<AudioDevice> WebBackend::OpenAudioDevice(bool headless) const {
  return OpenWebAudioDevice(headless);
}

std::unique_ptr<FileStore> WebBackend::MakeFileStore(const std::string&,
                                                     const std::string& assets_dir) const {
  return std::make_unique<FileStore>("/data", assets_dir);
}

std::unique_ptr<PrefsStore> WebBackend::OpenPrefs(FileStore& files) const {
  if (!files.EnsureDataDir()) LogWarning("files", "no data folder in memory");
  return std::make_unique<WebPrefs>();
}

std::unique_ptr<BackgroundHttpClient> WebBackend::MakeHttpClient(const HttpLimits& limits) const {
  return std::make_unique<WebHttpClient>(limits);
}

// The page draws every frame itself (RunWebWindow); there is no headless drawer.
std::unique_ptr<FrameRenderer> WebBackend::MakeFrameRenderer(int, int, bool) const {
  return nullptr;
}

std::unique_ptr<HostActions> WebBackend::MakeHostActions(const Settings&) const {
  return MakeWebHostActions();
}

bool WebBackend::WriteScreenshot(Engine&, const std::string& path) const {
  LogWarning("web", "no screenshot file in the browser ('" + path +
                        "'); the page's canvas shows the frame");
  return false;
}

std::vector<LaterImage> WebBackend::LaterImages() const {
  char* text = rw_web_later_images();
  if (!text) return {};
  std::istringstream lines(text);
  std::free(text);
  std::vector<LaterImage> out;
  LaterImage image;
  while (lines >> image.file >> image.width >> image.height) out.push_back(image);
  return out;
}

int WebBackend::RunWindow(const AppOptions& options, const GameHooks& hooks) const {
  return RunWebWindow(options, hooks);
}

const Backend& BuildBackend() {
  static const WebBackend backend;
  return backend;
}

}  // namespace rw
