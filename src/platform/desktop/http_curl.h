#pragma once
// HTTP on the desktop: libcurl on a worker thread of its own.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/http.h"

namespace rw {

// The real client on libcurl: one worker thread drives every transfer. It
// starts with the first request, so a run that sends none (offline, or
// headless without a service) pays neither libcurl's set-up nor a thread.
class CurlHttpClient : public BackgroundHttpClient {
 public:
  explicit CurlHttpClient(HttpLimits limits = {});
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;
  // Shuts down with a grace of 0 s if Shutdown was not called.
  ~CurlHttpClient() override;

  HttpTransferRef PostForm(const std::string& url, const FormFields& fields) override;
  HttpTransferRef Get(const std::string& url, HttpBody body) override;
  // On the worker thread, between its transfers.
  HttpTransferRef Offload(std::function<void()> work) override;

  // Hands finished transfers to the main thread.
  void OnFrame(Engine& engine) override;
  // Same as OnFrame without an engine: for code that waits outside the frame loop.
  void DeliverFinished();

  // Gives the transfers under way up to grace_seconds to finish, then aborts
  // the rest and stops the worker. Later requests fail at once. Blocks.
  void Shutdown(double grace_seconds) override;
  // Transfers started and not yet handed to the main thread.
  std::size_t pending() const;
  bool WaitForAll(double timeout_seconds) override;
  const HttpLimits& limits() const override;

 private:
  struct Worker;
  Worker& worker();
  HttpLimits limits_;
  bool shut_down_ = false;
  std::unique_ptr<Worker> worker_;
};

}  // namespace rw
