#pragma once
// libcurl, loaded when the first request goes rather than at the start:
// with its TLS, compression, name and directory libraries it is about
// thirty of the game's shared libraries, which the dynamic loader would
// otherwise map and relocate before the first picture of every start, and
// an offline run never needs. Only the functions the HTTP client calls.
// Internal to platform/desktop/.

#include <curl/curl.h>

namespace rw {

struct CurlApi {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* handle);
  const char* (*easy_strerror)(CURLcode code);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int extra_count,
                          int timeout_ms, int* ret);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMcode (*multi_cleanup)(CURLM* multi);
};

// The library's functions, loaded (once, thread-safe) and its global
// set-up done on the first call; null when it cannot be loaded (logged
// once, with what to install).
const CurlApi* LoadCurl();

}  // namespace rw
