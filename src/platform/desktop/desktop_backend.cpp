// The desktop's backend. Its data folder is the one --data-dir names, else
// $XDG_DATA_HOME/ropewick, else ~/.local/share/ropewick, with the
// preferences in prefs.sqlite there.
#include "platform/desktop/desktop_backend.h"

#include "engine/log.h"
#include "platform/audio.h"
#include "platform/desktop/http_curl.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/render_software.h"

namespace rw {

std::unique_ptr<AudioDevice> DesktopBackend::OpenAudioDevice(bool headless) const {
  return rw::OpenAudioDevice(headless);
}

std::unique_ptr<FileStore> DesktopBackend::MakeFileStore(const std::string& data_dir_option,
                                                         const std::string& assets_dir) const {
  return std::make_unique<FileStore>(ResolveDataDir(data_dir_option), assets_dir);
}

std::unique_ptr<PrefsStore> DesktopBackend::OpenPrefs(FileStore& files) const {
  if (files.EnsureDataDir()) return SqlitePrefs::Open(files.DataPath("prefs.sqlite"));
  LogWarning("files", "no usable data folder ('" + files.data_dir() +
                          "'); preferences are kept in memory and lost at exit");
  return std::make_unique<MemoryPrefs>();
}

std::unique_ptr<BackgroundHttpClient> DesktopBackend::MakeHttpClient(
    const HttpLimits& limits) const {
  return std::make_unique<CurlHttpClient>(limits);
}

std::unique_ptr<FrameRenderer> DesktopBackend::MakeFrameRenderer(int width, int height,
                                                                 bool every_frame) const {
  auto drawer = std::make_unique<SoftwareRenderer>(width, height);
  drawer->set_draw_every_frame(every_frame);
  return drawer;
}

std::unique_ptr<HostActions> DesktopBackend::MakeHostActions(const Settings& settings) const {
  return MakeDesktopHostActions(settings);
}

bool DesktopBackend::WriteScreenshot(Engine& engine, const std::string& path) const {
  return rw::WriteScreenshot(engine, path);
}

int DesktopBackend::RunWindow(const AppOptions& options, const GameHooks& hooks) const {
  return rw::RunWindow(options, hooks);
}

const Backend& BuildBackend() {
  static const DesktopBackend backend;
  return backend;
}

}  // namespace rw
