/*
 * Turns each request into a transfer that ends through one queue, finished_, whatever its route:
 * refused after shutdown, read from an in-memory file, or fetched by the browser. Fetches wait in
 * running_ under an id until the page reports that id through the C functions at the end. OnFrame
 * then passes the queued results to their transfers, so a caller has its transfer in hand before
 * the outcome arrives.
 */
#include "platform/web/web_http.h"

#include <cstdlib>
#include <utility>

#include <emscripten/emscripten.h>

#include "platform/files.h"
#include "platform/web/web_js.h"

namespace rw {

WebHttpClient::WebHttpClient(HttpLimits limits) : limits_(limits) {}

WebHttpClient::~WebHttpClient() {
  // The page holds this object's raw pointer for its callbacks, so it must be told to drop it
  // before the object goes.
  Shutdown(0);
}

HttpTransferRef WebHttpClient::PostForm(const std::string& url, const FormFields& fields) {
  return Start(url, "POST", EncodeForm(fields), limits_.max_text_bytes);
}

HttpTransferRef WebHttpClient::Get(const std::string& url, HttpBody body) {
  return Start(url, "GET", {},
               body == HttpBody::Image ? limits_.max_image_bytes : limits_.max_text_bytes);
}

HttpTransferRef WebHttpClient::Start(const std::string& url, const char* method,
                                     const std::string& body, std::size_t limit) {
  auto transfer = std::make_shared<HttpTransfer>(url);
  if (stopped_) {
    finished_.push_back({transfer, "the HTTP client has shut down", {}, 0});
    return transfer;
  }
  if (url.rfind("file://", 0) == 0) {
    CappedRead read = ReadFileCapped(url.substr(7), limit);
    if (read.problem == CappedRead::Problem::TooLarge)
      finished_.push_back(
          {transfer, "reply larger than " + std::to_string(limit) + " bytes", {}, 0});
    else if (read.problem != CappedRead::Problem::None)
      finished_.push_back({transfer, "cannot read " + url, {}, 0});
    else
      finished_.push_back({transfer, {}, std::move(read.text), 0});
    return transfer;
  }
  const int id = next_id_++;
  // Entered before the fetch starts, since Finished and Progress ignore an id that is not in the
  // map.
  running_[id] = transfer;
  rw_http_start(this, id, method, url.c_str(), body.data(), static_cast<int>(body.size()),
                static_cast<double>(limit), limits_.transfer_timeout_seconds * 1000.0);
  return transfer;
}

void WebHttpClient::Finished(int id, std::string error, std::string body, long status) {
  auto it = running_.find(id);
  // An id is reported once: a repeat, or a report after Shutdown has emptied the map, changes
  // nothing.
  if (it == running_.end()) return;
  finished_.push_back({it->second, std::move(error), std::move(body), status});
  running_.erase(it);
}

void WebHttpClient::Progress(int id, float fraction) {
  auto it = running_.find(id);
  if (it != running_.end()) it->second->progress_.store(fraction, std::memory_order_relaxed);
}

void WebHttpClient::OnFrame(Engine&) {
  // Empties the queue before the loop, so a result added while transfers finish goes to the next
  // frame and does not disturb this iteration.
  auto ready = std::exchange(finished_, {});
  for (Result& r : ready) r.transfer->Finish(std::move(r.error), std::move(r.body), r.status);
}

bool WebHttpClient::WaitForAll(double) {
  // Results still queued in finished_ do not count; they need OnFrame to reach their transfers.
  return running_.empty();
}

void WebHttpClient::Shutdown(double) {
  if (stopped_) return;
  stopped_ = true;
  rw_http_forget(this);
  for (auto& [id, transfer] : running_)
    finished_.push_back({transfer, "the HTTP client has shut down", {}, 0});
  running_.clear();
}

}  // namespace rw

// From web_library.js: a transfer ended. error is null on success; body is
// malloc'd (or null) and freed here.
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_http_done(void* client, int id, const char* error,
                                                      char* body, int length, int status) {
  // Copied by length, not up to a NUL, so binary bodies such as images stay whole.
  std::string bytes = body ? std::string(body, static_cast<std::size_t>(length)) : std::string();
  std::free(body);
  static_cast<rw::WebHttpClient*>(client)->Finished(id, error ? error : "", std::move(bytes),
                                                    status);
}

extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_http_progress(void* client, int id, float fraction) {
  static_cast<rw::WebHttpClient*>(client)->Progress(id, fraction);
}
