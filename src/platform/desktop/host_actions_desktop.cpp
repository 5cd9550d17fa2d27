// The desktop's host actions: web addresses go to the program the
// url_opener setting names (xdg-open by default), started directly (no
// shell) with the address as its one argument; shared texts go to the
// clipboard of the window's video system.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/desktop/desktop_backend.h"
#include "platform/host.h"
#include "platform/settings.h"

extern char** environ;

namespace rw {
namespace {

class DesktopHostActions : public HostActions {
 public:
  explicit DesktopHostActions(std::string opener) : opener_(std::move(opener)) {}
  ~DesktopHostActions() override { Reap(); }

  bool OpenUrl(const std::string& url) override {
    Reap();
    if (opener_.empty()) {
      LogInfo("host",
              "no program to open addresses with (setting url_opener); " + url + " not opened");
      return false;
    }
    std::string program = opener_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
      LogWarning("host",
                 "could not start '" + opener_ + "' to open " + url + ": " + std::strerror(failed));
      return false;
    }
    children_.push_back(pid);
    return true;
  }

  Shared Share(const std::string& text) override {
    // The clipboard belongs to the video system, which only a window starts.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return Shared::kFailed;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
      LogWarning("host", std::string("could not copy to the clipboard: ") + SDL_GetError());
      return Shared::kFailed;
    }
    return Shared::kCopied;
  }

 private:
  // The opener usually hands the address to a running browser and ends at
  // once; its exit is collected here so it leaves no zombie.
  void Reap() {
    std::vector<pid_t> running;
    for (const pid_t pid : children_) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    children_.swap(running);
  }

  std::string opener_;
  std::vector<pid_t> children_;
};

}  // namespace

std::unique_ptr<HostActions> MakeDesktopHostActions(const Settings& settings) {
  return std::make_unique<DesktopHostActions>(settings.Get(setting::kUrlOpener));
}

}  // namespace rw
