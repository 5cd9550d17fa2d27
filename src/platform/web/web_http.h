#pragma once
// HTTP in the browser build: transfers through the browser's fetch. The
// browser runs them beside the page; a finished one is handed to the game
// at the next frame (OnFrame), as the desktop client does. The service must
// allow the page's origin (CORS, see README). file:// URLs read the
// module's in-memory files (the icon cache).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace rw {

class WebHttpClient : public BackgroundHttpClient {
 public:
  explicit WebHttpClient(HttpLimits limits = {});
  ~WebHttpClient() override;
  WebHttpClient(const WebHttpClient&) = delete;
  WebHttpClient& operator=(const WebHttpClient&) = delete;

  HttpTransferRef PostForm(const std::string& url, const FormFields& fields) override;
  HttpTransferRef Get(const std::string& url, HttpBody body) override;
  void OnFrame(Engine& engine) override;
  // Later requests fail at once; the browser drops what is under way.
  void Shutdown(double grace_seconds) override;
  // The browser cannot wait: true when nothing is under way.
  bool WaitForAll(double timeout_seconds) override;
  const HttpLimits& limits() const override { return limits_; }

  // From the page: a transfer finished (error empty on success).
  void Finished(int id, std::string error, std::string body, long status);
  void Progress(int id, float fraction);

 private:
  HttpTransferRef Start(const std::string& url, const char* method, const std::string& body,
                        std::size_t limit);
  struct Result {
    std::shared_ptr<HttpTransfer> transfer;
    std::string error, body;
    long status = 0;
  };
  HttpLimits limits_;
  int next_id_ = 1;
  bool stopped_ = false;
  std::map<int, std::shared_ptr<HttpTransfer>> running_;
  std::vector<Result> finished_;
};

}  // namespace rw
