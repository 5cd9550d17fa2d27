#pragma once
// A plain TCP connection to 127.0.0.1 for what an HTTP client library will
// not do: send a request byte by byte, hold a connection idle, send
// malformed requests, watch for the server closing.

#include <chrono>
#include <string>

namespace svc::test {

class RawConnection {
 public:
  // From 127.0.0.1, or from another loopback address (`source`).
  explicit RawConnection(int port, const std::string& source = "");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // False when the server has closed the connection (or reset it).
  bool Send(const std::string& bytes);
  // What arrives until the server closes or `wait` passes.
  std::string Read(std::chrono::milliseconds wait);
  // One whole reply (headers and Content-Length bytes), or "" after `wait`.
  std::string ReadReply(std::chrono::milliseconds wait);
  // True when the server closed the connection within `wait`.
  bool ClosedWithin(std::chrono::milliseconds wait);

 private:
  int fd_ = -1;
  std::string pending_;
};

// The status of a raw reply ("HTTP/1.1 503 ..." -> 503), 0 if none.
int StatusOf(const std::string& reply);

}  // namespace svc::test
