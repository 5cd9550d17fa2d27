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
#define RW_CURL_LOAD(field, symbol) &&Symbol(library, #symbol, api.field)
    loaded = true RW_CURL_FUNCTIONS(RW_CURL_LOAD);
#undef RW_CURL_LOAD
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
