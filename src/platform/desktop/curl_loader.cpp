#include "platform/desktop/curl_loader.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/log.h"

namespace rw {
namespace {

// The soname of the libcurl the game is built against (Debian's libcurl4).
constexpr const char* kLibrary = "libcurl.so.4";

template <class F>
bool Symbol(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

}  // namespace

const CurlApi* LoadCurl() {
  static CurlApi api;
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      LogError("http", std::string("cannot load ") + kLibrary + " (" + (why ? why : "?") +
                           "): no requests are made; install libcurl4");
      return;
    }
    loaded = Symbol(library, "curl_global_init", api.global_init) &&
             Symbol(library, "curl_easy_init", api.easy_init) &&
             Symbol(library, "curl_easy_setopt", api.easy_setopt) &&
             Symbol(library, "curl_easy_getinfo", api.easy_getinfo) &&
             Symbol(library, "curl_easy_cleanup", api.easy_cleanup) &&
             Symbol(library, "curl_easy_strerror", api.easy_strerror) &&
             Symbol(library, "curl_multi_init", api.multi_init) &&
             Symbol(library, "curl_multi_add_handle", api.multi_add_handle) &&
             Symbol(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
             Symbol(library, "curl_multi_perform", api.multi_perform) &&
             Symbol(library, "curl_multi_info_read", api.multi_info_read) &&
             Symbol(library, "curl_multi_poll", api.multi_poll) &&
             Symbol(library, "curl_multi_wakeup", api.multi_wakeup) &&
             Symbol(library, "curl_multi_cleanup", api.multi_cleanup);
    if (!loaded) {
      LogError("http", std::string(kLibrary) + " lacks a function the game needs (" + dlerror() +
                           "): no requests are made; install libcurl4 7.87 or later");
      return;
    }
    // Kept loaded for the process's life (its threads and handles use it).
    api.global_init(CURL_GLOBAL_DEFAULT);
  });
  return loaded ? &api : nullptr;
}

}  // namespace rw
