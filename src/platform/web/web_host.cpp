// The browser's host actions: a new tab for an address, the share sheet or
// the clipboard for a shared text, and the network state from the
// browser's online and offline events (web_host_library.js).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "platform/base_address.h"
#include "platform/host.h"
#include "platform/json.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_js.h"

extern "C" {
int rw_host_open(const char* url);
int rw_host_share(const char* text);
int rw_host_online();
int rw_host_can_vibrate();
void rw_host_vibrate(int milliseconds);
void rw_host_watch_network();
}

namespace rw {
namespace {

class WebHostActions : public HostActions {
 public:
  WebHostActions() { rw_host_watch_network(); }
  bool OpenUrl(const std::string& url) override { return rw_host_open(url.c_str()) != 0; }
  Shared Share(const std::string& text) override {
    switch (rw_host_share(text.c_str())) {
      case 0:
        return Shared::kSheet;
      case 1:
        return Shared::kCopied;
      default:
        return Shared::kFailed;
    }
  }
  bool NetworkUp() const override { return rw_host_online() != 0; }
  bool CanVibrate() const override { return rw_host_can_vibrate() != 0; }
  void Vibrate(int milliseconds) override { rw_host_vibrate(milliseconds); }
};

}  // namespace

// The settings of settings.json beside the page, as --setting gives them on
// the desktop: one JSON object of setting names and text values. A file
// that is absent leaves the built-in settings (the game is offline); one
// that is broken in any part is ignored as a whole, so a half-read file
// never mixes with the defaults. Either is said once on the console.
std::vector<std::pair<std::string, std::string>> TargetBackend::SiteSettings() const {
  char* text = rw_web_settings();
  if (!text) {
    LogInfo("settings", "no settings.json beside the page: the built-in settings (offline)");
    return {};
  }
  std::optional<JsonValue> file;
  try {
    file = JsonValue::Parse(text);
  } catch (const JsonReadError&) {
  }
  std::free(text);
  std::vector<std::pair<std::string, std::string>> out;
  std::string problem;
  if (!file) {
    problem = "it is not JSON";
  } else if (!file->IsObject()) {
    problem = "it must be one JSON object of setting names and texts";
  } else {
    for (const std::string& name : file->Keys()) {
      const JsonValue value = (*file)[name];
      if (!Settings::Find(name)) {
        problem = "unknown setting '" + name + "'";
        break;
      }
      if (!value.IsString()) {
        problem = "the value of " + name + " must be a text";
        break;
      }
      problem = AddressSettingProblem(name, value.AsString());
      if (!problem.empty()) break;
      out.emplace_back(name, value.AsString());
    }
  }
  if (problem.empty()) return out;
  LogWarning("settings", "settings.json ignored (" + problem + "): the built-in settings are used");
  return {};
}

std::unique_ptr<HostActions> MakeWebHostActions() {
  return std::make_unique<WebHostActions>();
}

}  // namespace rw

extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_host_network(int up) {
  if (rw::NativeHost* host = rw::GetServices().host) host->SetNetworkUp(up != 0);
}
