#pragma once
// The real ropewick-service in a child process, in a temporary folder of
// its own, on a free port of 127.0.0.1.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace svc::test {

// A fresh folder under the system's temporary folder, removed with its contents.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Write(const std::string& name, const std::string& content) const;
  std::string path;
};

std::string ReadFile(const std::string& path);

class ServiceProcess {
 public:
  // Starts the service with `args` (plus "--port 0" unless a port is
  // given) in `dir` and waits until it listens.
  ServiceProcess(const std::string& dir, std::vector<std::string> args);
  ~ServiceProcess();  // SIGTERM and wait, if still running
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  bool listening() const { return port_ > 0; }
  int port() const { return port_; }
  std::string url() const;
  // A client of this service (keep-alive, 5 s time-outs).
  std::unique_ptr<httplib::Client> Client() const;

  // Sends a signal; Wait collects the exit code (128 + signal when killed).
  void Signal(int sig) const;
  int Wait();
  // Standard error so far, and its "[error]" lines (after the time stamp).
  std::string Log() const;
  std::vector<std::string> ErrorLines() const;
  std::string Out() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int exit_code_ = -1;
  std::string out_path_, err_path_;
};

// Runs the service to its end (for command-line and start-up faults).
struct Finished {
  int exit_code = -1;
  std::string out, err;
};
Finished RunToEnd(const std::string& dir, const std::vector<std::string>& args);

}  // namespace svc::test
