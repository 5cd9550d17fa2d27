// The desktop's backend. Its data folder is the one --data-dir names, else
// $XDG_DATA_HOME/ropewick, else ~/.local/share/ropewick, with the
// preferences in prefs.sqlite there.
#include "platform/desktop/desktop_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "engine/log.h"
#include "platform/audio.h"
#include "platform/desktop/http_curl.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/render_software.h"

namespace rw {
namespace {

// One copy of the game owns a data folder at a time, so its preferences
// have one writer: two copies that each store the best they hold would
// leave the last writer's, which may be the lower. The lock is an flock on
// "ropewick.lock", held until the process ends (the system lets go of it
// after a crash or a kill too). A folder where the file cannot be made
// (read-only) cannot be written by anyone, so it has no owner to ask.
bool OwnDataFolder(const std::string& lock_path) {
  static std::map<std::string, int> held;  // open, and so locked, for the process
  if (held.count(lock_path)) return true;
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return !taken;
  }
  held.emplace(lock_path, fd);
  return true;
}

}  // namespace

std::unique_ptr<AudioDevice> TargetBackend::OpenAudioDevice(bool headless) const {
  return rw::OpenAudioDevice(headless);
}

std::unique_ptr<FileStore> TargetBackend::MakeFileStore(const std::string& data_dir_option,
                                                        const std::string& assets_dir) const {
  return std::make_unique<FileStore>(ResolveDataDir(data_dir_option), assets_dir);
}

std::unique_ptr<PrefsStore> TargetBackend::OpenPrefs(FileStore& files) const {
  if (files.EnsureDataDir()) {
    const std::string path = files.DataPath("prefs.sqlite");
    if (OwnDataFolder(files.DataPath("ropewick.lock"))) return SqlitePrefs::Open(path);
    LogWarning("prefs", "another copy of the game is running with the data folder '" +
                            files.data_dir() +
                            "'; this one reads its preferences and keeps its own changes in "
                            "memory (lost at exit)");
    return SqlitePrefs::Open(path, SqlitePrefs::Role::Guest);
  }
  LogWarning("files", "no usable data folder ('" + files.data_dir() +
                          "'); preferences are kept in memory and lost at exit");
  return std::make_unique<MemoryPrefs>();
}

std::unique_ptr<BackgroundHttpClient> TargetBackend::MakeHttpClient(
    const HttpLimits& limits) const {
  return std::make_unique<CurlHttpClient>(limits);
}

std::unique_ptr<FrameRenderer> TargetBackend::MakeFrameRenderer(int width, int height,
                                                                bool every_frame) const {
  auto drawer = std::make_unique<SoftwareRenderer>(width, height);
  drawer->set_draw_every_frame(every_frame);
  return drawer;
}

// A desktop install has no site around it and every image in its assets
// folder from the start.
std::vector<std::pair<std::string, std::string>> TargetBackend::SiteSettings() const {
  return {};
}

std::vector<LaterImage> TargetBackend::LaterImages() const {
  return {};
}

std::unique_ptr<HostActions> TargetBackend::MakeHostActions(const Settings& settings) const {
  return MakeDesktopHostActions(settings);
}

bool TargetBackend::WriteScreenshot(Engine& engine, const std::string& path) const {
  return rw::WriteScreenshot(engine, path);
}

int TargetBackend::RunWindow(const AppOptions& options, const GameHooks& hooks) const {
  return rw::RunWindow(options, hooks);
}

const Backend& BuildBackend() {
  static const TargetBackend backend;
  return backend;
}

}  // namespace rw
