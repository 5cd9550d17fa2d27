/*
 * Completes transfers, encodes form bodies and answers requests with a canned reply.
 * CannedHttpClient queues a transfer for each request, and OnFrame ends it through Finish, which
 * makes the condition built by TransferDone true.
 */
#include "platform/http.h"

#include <utility>

namespace rw {

// An error with a status of 400 or more keeps the body as refusal_; with a lower status the body
// is dropped.
void HttpTransfer::Finish(std::string error, std::string body, long status) {
  error_ = std::move(error);
  status_ = status;
  if (error_.empty())
    body_ = std::move(body);
  else if (status_ >= 400)
    refusal_ = std::move(body);
  if (error_.empty()) progress_.store(1.0f, std::memory_order_relaxed);
  done_ = true;
}

HttpTransferRef HttpClient::Offload(std::function<void()> work) {
  work();
  auto done = std::make_shared<HttpTransfer>("work:");
  done->Finish("", "", 0);
  return done;
}

WaitUntil TransferDone(const HttpTransferRef& transfer) {
  // The lambda holds its own reference, so the transfer lives as long as the wait.
  return WaitUntil{[t = transfer] { return t->isDone(); }};
}

std::string PercentEncode(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that c >> 4 stays within kHex: the byte 0xC3 becomes %C3.
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string EncodeForm(const FormFields& fields) {
  std::string out;
  for (const FormField& f : fields) {
    // Even an empty name leaves its "=", so out is empty for the first field alone.
    if (!out.empty()) out.push_back('&');
    out += PercentEncode(f.name);
    out.push_back('=');
    out += PercentEncode(f.value);
  }
  return out;
}

// --- CannedHttpClient ------------------------------------------------------

void CannedHttpClient::SetReply(std::string error, std::string body, long status) {
  error_ = std::move(error);
  body_ = std::move(body);
  status_ = status;
}

HttpTransferRef CannedHttpClient::PostForm(const std::string& url, const FormFields&) {
  waiting_.push_back(std::make_shared<HttpTransfer>(url));
  return waiting_.back();
}

HttpTransferRef CannedHttpClient::Get(const std::string& url, HttpBody) {
  waiting_.push_back(std::make_shared<HttpTransfer>(url));
  return waiting_.back();
}

void CannedHttpClient::OnFrame(Engine&) {
  auto ready = std::exchange(waiting_, {});
  // Each transfer gets a copy of the reply set by now, not the one set when it was requested.
  for (auto& t : ready) t->Finish(error_, body_, status_);
}

}  // namespace rw
