/*
 * Accepts connections one at a time on a background thread, reads each request and then breaks off
 * in the way the mode asks. The constructor finishes the listening socket and port before it
 * starts the thread, and the destructor stops the thread before it closes that socket.
 */
#include "support/fault_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/http_server.h"

namespace rw::test {

FaultServer::FaultServer(FaultMode mode) : mode_(mode) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listen_fd_ < 0) std::abort();
  const int one = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  inet_pton(AF_INET, LoopbackHost().c_str(), &addr.sin_addr);
  // Port 0 lets the system choose a free one, which getsockname reads back below.
  addr.sin_port = 0;
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
  if (listen(listen_fd_, 16) != 0) std::abort();
  socklen_t len = sizeof addr;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

std::string FaultServer::url() const {
  return LoopbackBaseUrl() + ":" + std::to_string(port_);
}

FaultServer::~FaultServer() {
  stop_ = true;
  thread_.join();
  close(listen_fd_);
}

void FaultServer::Serve() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // Waiting at most 50 ms at a time lets the loop notice stop_ without a new connection.
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    // Read the request head (and whatever body came with it).
    std::string request;
    char buffer[4096];
    // At most 40 waits of 50 ms, so a client that sends nothing holds the thread for about 2 s.
    for (int i = 0; i < 40 && request.find("\r\n\r\n") == std::string::npos; ++i) {
      pollfd c{fd, POLLIN, 0};
      if (poll(&c, 1, 50) <= 0) continue;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    if (mode_ == FaultMode::ResetMidReply) {
      const std::string head =
          "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4000\r\n\r\n";
      const std::string part =
          R"({"state":"success","type":1,"CongfigVersion":9,"iosid":"rate.)" + std::string(40, 'x');
      (void)!write(fd, head.data(), head.size());
      (void)!write(fd, part.data(), part.size());
      // Gives the client time to receive the partial reply, since a reset can discard data it has
      // not read yet.
      usleep(20000);
      // A zero linger time makes close() send a reset instead of a FIN.
      const linger reset{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close(fd);
  }
}

}  // namespace rw::test
