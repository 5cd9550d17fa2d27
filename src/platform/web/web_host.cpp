// The browser's host actions: a new tab for an address, the share sheet or
// the clipboard for a shared text, and the network state from the
// browser's online and offline events (web_host_library.js).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/host.h"
#include "platform/services.h"
#include "platform/web/web_backend.h"

extern "C" {
int rw_host_open(const char* url);
int rw_host_share(const char* text);
int rw_host_online();
void rw_host_watch_network();
char* rw_host_site_settings();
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
};

}  // namespace

std::vector<std::pair<std::string, std::string>> WebBackend::SiteSettings() const {
  std::vector<std::pair<std::string, std::string>> out;
  char* text = rw_host_site_settings();  // "name\nvalue\n" pairs, malloc'd
  if (!text) return out;
  std::istringstream lines(text);
  std::free(text);
  std::string name, value;
  while (std::getline(lines, name) && std::getline(lines, value)) out.emplace_back(name, value);
  return out;
}

std::unique_ptr<HostActions> MakeWebHostActions() {
  return std::make_unique<WebHostActions>();
}

}  // namespace rw

extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_host_network(int up) {
  if (auto* host = dynamic_cast<rw::DesktopHost*>(rw::GetServices().host))
    host->SetNetworkUp(up != 0);
}
