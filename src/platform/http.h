#pragma once
// HTTP and file transfers off the main thread.
//
// A transfer is started on the main thread and runs on the client's worker
// thread; its result is handed back to the main thread by the client's frame
// service (once per frame), so game code sees `isDone()` flip between frames
// and never touches a transfer from two threads. A waiting task waits with
//
//   auto t = rw::GetServices().http->PostForm(url, fields);
//   co_await rw::TransferDone(t);
//
// URLs may use http, https and file (the cache folder is read through the
// same layer). TLS certificates and host names are verified. Every transfer
// is bounded by the limits below; past one it fails with an error text.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/task.h"

namespace rw {

struct HttpLimits {
  double connect_timeout_seconds = 10;    // = 10 // time to set up the connection
  double transfer_timeout_seconds = 30;   // = 30 // whole transfer, connection included
  std::size_t max_text_bytes = 1 << 20;   // = 1 MiB // reply body of a text or form request
  std::size_t max_image_bytes = 4 << 20;  // = 4 MiB // reply body of an image request
};

// What the reply body is used for; decides the body limit.
enum class HttpBody { Text, Image };

struct FormField {
  std::string name;
  std::string value;
};
using FormFields = std::vector<FormField>;

// One transfer as the main thread sees it. Everything but progress() changes
// only on the main thread, when the client hands the result over.
class HttpTransfer {
 public:
  explicit HttpTransfer(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Empty while running and on success; otherwise a short text of what failed
  // (transport error, time-out, limit, HTTP status of 400 and above).
  const std::string& error() const { return error_; }
  // The reply body (bytes; for text requests the text as sent); "" when
  // the transfer failed.
  const std::string& text() const { return body_; }
  // The body of a reply of status 400 and above (the service may say why
  // it refused); "" otherwise.
  const std::string& refusal() const { return refusal_; }
  // 0..1 while running (0 when the size is unknown); 1 once it succeeded.
  float progress() const { return progress_.load(std::memory_order_relaxed); }
  long status() const { return status_; }  // HTTP status, 0 for files and failures

 private:
  friend class HttpClient;
  friend class CurlHttpClient;
  friend class CannedHttpClient;
  friend class WebHttpClient;
  void Finish(std::string error, std::string body, long status);

  std::string url_;
  std::string refusal_;
  bool done_ = false;
  std::string error_;
  std::string body_;
  long status_ = 0;
  std::atomic<float> progress_{0};
};

using HttpTransferRef = std::shared_ptr<const HttpTransfer>;

// Awaitable: resume once the transfer is done.
WaitUntil TransferDone(const HttpTransferRef& transfer);

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // POST of form fields (application/x-www-form-urlencoded), sent in the
  // given order with names and values percent-encoded.
  virtual HttpTransferRef PostForm(const std::string& url, const FormFields& fields) = 0;
  // GET of a text or an image body; also reads file:// URLs.
  virtual HttpTransferRef Get(const std::string& url, HttpBody body) = 0;
  // Runs work that should not hold a frame (decoding a downloaded picture)
  // where the transfers run, and returns a transfer that is done (with no
  // error) once it has run, so waiting for it is waiting for a reply: a
  // headless frame waits for it too. A client without a thread of its own
  // runs it at once, here.
  virtual HttpTransferRef Offload(std::function<void()> work);
};

// The body of a form POST: name=value pairs joined by "&", in order, each
// part percent-encoded (unreserved characters stay, everything else is %XX).
std::string EncodeForm(const FormFields& fields);
std::string PercentEncode(const std::string& text);

// A client whose transfers run beside the frame loop (a worker thread, the
// browser's fetch) and reach the game in the frames it is attached to.
class BackgroundHttpClient : public HttpClient, public FrameService {
 public:
  // Gives the transfers under way up to grace_seconds to finish, then stops;
  // later requests fail at once.
  virtual void Shutdown(double grace_seconds) = 0;
  // Blocks until every transfer started so far has finished (the results
  // wait for the next OnFrame), at most timeout_seconds. Returns whether
  // all finished. The headless run calls it between frames, so that a
  // reply is applied on the frame after its request whatever the network's
  // timing. A client that cannot block (the browser's) only answers.
  virtual bool WaitForAll(double timeout_seconds) = 0;
  virtual const HttpLimits& limits() const = 0;
};

// Answers every transfer at the next frame with the reply set last, without
// a network: for fuzzing the reply handling and for tools.
class CannedHttpClient : public HttpClient, public FrameService {
 public:
  // error "" is a success; status is the HTTP status the transfer reports.
  void SetReply(std::string error, std::string body, long status = 200);
  HttpTransferRef PostForm(const std::string& url, const FormFields& fields) override;
  HttpTransferRef Get(const std::string& url, HttpBody body) override;
  void OnFrame(Engine& engine) override;

 private:
  std::vector<std::shared_ptr<HttpTransfer>> waiting_;
  std::string error_;
  std::string body_;
  long status_ = 200;
};

// Fails every transfer at the next frame with the text "offline": for runs
// that must not reach the network.
class NullHttpClient : public CannedHttpClient {
 public:
  NullHttpClient() { SetReply("offline", "", 0); }
};

}  // namespace rw
