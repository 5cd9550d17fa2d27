#pragma once
// libcurl, loaded when the first request goes rather than at the start:
// with its TLS, compression, name and directory libraries it is about
// thirty of the game's shared libraries, which the dynamic loader would
// otherwise map and relocate before the first picture of every start, and
// an offline run never needs. Only the functions the HTTP client calls.
// Internal to platform/desktop/.

#include <curl/curl.h>

namespace rw {

// Each function the HTTP client calls: X(field of CurlApi, libcurl's name).
// Their types come from libcurl's own header.
#define RW_CURL_FUNCTIONS(X)                       \
  X(global_init, curl_global_init)                 \
  X(easy_init, curl_easy_init)                     \
  X(easy_setopt, curl_easy_setopt)                 \
  X(easy_getinfo, curl_easy_getinfo)               \
  X(easy_cleanup, curl_easy_cleanup)               \
  X(easy_strerror, curl_easy_strerror)             \
  X(multi_init, curl_multi_init)                   \
  X(multi_add_handle, curl_multi_add_handle)       \
  X(multi_remove_handle, curl_multi_remove_handle) \
  X(multi_perform, curl_multi_perform)             \
  X(multi_info_read, curl_multi_info_read)         \
  X(multi_poll, curl_multi_poll)                   \
  X(multi_wakeup, curl_multi_wakeup)               \
  X(multi_cleanup, curl_multi_cleanup)

struct CurlApi {
#define RW_CURL_FIELD(field, symbol) decltype(&::symbol) field = nullptr;
  RW_CURL_FUNCTIONS(RW_CURL_FIELD)
#undef RW_CURL_FIELD
};

// The library's functions, loaded (once, thread-safe) and its global
// set-up done on the first call; null when it cannot be loaded (logged
// once, with what to install).
const CurlApi* LoadCurl();

}  // namespace rw
