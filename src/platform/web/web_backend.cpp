// The browser build's data folder and preferences: the preferences in the
// browser's storage (they survive a reload), a data folder in memory for
// this visit (the icon cache is fetched again on the next one); the built-in
// assets are preloaded into the module's in-memory files.
#include "platform/web/web_backend.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/web/web_http.h"
#include "platform/web/web_js.h"
#include "platform/web/web_prefs.h"

namespace rw {

std::unique_ptr<AudioDevice> TargetBackend::OpenAudioDevice(bool headless) const {
  return OpenWebAudioDevice(headless);
}

std::unique_ptr<FileStore> TargetBackend::MakeFileStore(const std::string&,
                                                        const std::string& assets_dir) const {
  return std::make_unique<FileStore>("/data", assets_dir);
}

std::unique_ptr<PrefsStore> TargetBackend::OpenPrefs(FileStore& files) const {
  if (!files.EnsureDataDir()) LogWarning("files", "no data folder in memory");
  return std::make_unique<WebPrefs>();
}

std::unique_ptr<BackgroundHttpClient> TargetBackend::MakeHttpClient(
    const HttpLimits& limits) const {
  return std::make_unique<WebHttpClient>(limits);
}

// The page draws every frame itself (RunWebWindow); there is no headless drawer.
std::unique_ptr<FrameRenderer> TargetBackend::MakeFrameRenderer(int, int, bool) const {
  return nullptr;
}

std::unique_ptr<HostActions> TargetBackend::MakeHostActions(const Settings&) const {
  return MakeWebHostActions();
}

bool TargetBackend::WriteScreenshot(Engine&, const std::string& path) const {
  LogWarning("web", "no screenshot file in the browser ('" + path +
                        "'); the page's canvas shows the frame");
  return false;
}

std::vector<LaterImage> TargetBackend::LaterImages() const {
  char* text = rw_web_later_images();
  if (!text) return {};
  // "name width height" for each image, all separated by white space.
  const std::string lines(text);
  std::free(text);
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = lines.find_first_not_of(" \t\n", at)) != std::string::npos) {
    const std::size_t end = std::min(lines.find_first_of(" \t\n", at), lines.size());
    words.emplace_back(lines.data() + at, end - at);
    at = end;
  }
  auto number = [](std::string_view word, int& out) {
    const auto r = std::from_chars(word.data(), word.data() + word.size(), out);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
  };
  std::vector<LaterImage> out;
  for (std::size_t i = 0; i + 2 < words.size(); i += 3) {
    LaterImage image;
    image.file = std::string(words[i]);
    if (!number(words[i + 1], image.width) || !number(words[i + 2], image.height)) break;
    out.push_back(image);
  }
  return out;
}

int TargetBackend::RunWindow(const AppOptions& options, const GameHooks& hooks) const {
  return RunWebWindow(options, hooks);
}

const Backend& BuildBackend() {
  static const TargetBackend backend;
  return backend;
}

}  // namespace rw
