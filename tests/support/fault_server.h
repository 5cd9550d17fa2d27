#pragma once
// A raw TCP server on 127.0.0.1 that misbehaves in ways an HTTP library
// server cannot: it resets the connection in the middle of a reply, or
// closes it before answering. Serves every connection the same way until
// it is destroyed.

#include <atomic>
#include <string>
#include <thread>

namespace rw::test {

enum class FaultMode {
  ResetMidReply,     // headers promising 4000 bytes, 100 of them, then a TCP reset
  CloseBeforeReply,  // reads the request, then closes without a byte
};

class FaultServer {
 public:
  explicit FaultServer(FaultMode mode);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int port() const { return port_; }
  std::string url() const;
  int connections() const { return connections_.load(); }

 private:
  void Serve();
  FaultMode mode_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace rw::test
