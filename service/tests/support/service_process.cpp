/*
 * Starts the service executable with its standard output and error sent to files, and follows its
 * progress through those files and waitpid. Construction polls the output file until the listening
 * line gives the port, the child ends or 20 seconds pass. A positive pid_ means a child still to
 * be reaped; it is set to -1 once collected, so that no signal goes to a process id the system may
 * have given to another process. RunToEnd uses the same spawn and reap steps but waits for the
 * exit, not for a port.
 */
#include "support/service_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace svc::test {
namespace {

pid_t Spawn(const std::string& dir, const std::vector<std::string>& args, const std::string& out,
            const std::string& err) {
  // argv points into these strings, so the vector must be complete before the pointers are taken
  // and must live until the spawn.
  std::vector<std::string> storage{ROPEWICK_SERVICE_EXE};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these actions out in the order added: the files are opened before the change
  // of folder, so relative log paths count from the parent's folder.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Reap(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by SIGKILL (9) gives 128 + 9 = 137, as in a shell.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so it needs a writable string, and path is taken
  // only afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "ropewick-svc-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  path = tmpl;
}

TempDir::~TempDir() {
  // With the error code a failed removal does not throw, which in a destructor would end the
  // program.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const std::string file = path + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ServiceProcess::ServiceProcess(const std::string& dir, std::vector<std::string> args) {
  bool has_port = false;
  for (const auto& a : args) has_port = has_port || a == "--port";
  if (!has_port) args.insert(args.end(), {"--port", "0"});
  // The serial keeps the logs of a restarted service apart from those of the run before it in the
  // same folder.
  static int serial = 0;
  const std::string stem =
      dir + "/service-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  out_path_ = stem + ".out";
  err_path_ = stem + ".err";
  pid_ = Spawn(dir, args, out_path_, err_path_);
  if (pid_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string out = ReadFile(out_path_);
    const auto at = out.find("listening on ");
    // The newline is needed too: the file may be read while the line is half written, and a port
    // of 8080 could be taken as 80.
    const auto nl = out.find('\n', at == std::string::npos ? 0 : at);
    if (at != std::string::npos && nl != std::string::npos) {
      const auto slash = out.find("/ (", at);
      const auto colon = out.rfind(':', slash);
      port_ = std::atoi(out.substr(colon + 1, slash - colon - 1).c_str());
      return;
    }
    int status = 0;
    // This call reaps the child, so its code must be kept for Wait. The port stays 0, which makes
    // listening() false.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ServiceProcess::~ServiceProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    Reap(pid_);
  }
}

std::string ServiceProcess::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::unique_ptr<httplib::Client> ServiceProcess::Client() const {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
  c->set_connection_timeout(5, 0);
  c->set_read_timeout(5, 0);
  c->set_keep_alive(true);
  c->set_tcp_nodelay(true);
  return c;
}

void ServiceProcess::Signal(int sig) const {
  if (pid_ > 0) kill(pid_, sig);
}

int ServiceProcess::Wait() {
  if (pid_ > 0) {
    exit_code_ = Reap(pid_);
    pid_ = -1;
  }
  return exit_code_;
}

std::string ServiceProcess::Log() const {
  return ReadFile(err_path_);
}

std::string ServiceProcess::Out() const {
  return ReadFile(out_path_);
}

// "ERROR" and "runtime error" also catch the reports of the address and undefined behaviour
// sanitizers, so such a report counts even when the replies look right.
std::vector<std::string> ServiceProcess::ErrorLines() const {
  std::vector<std::string> lines;
  std::istringstream in(Log());
  std::string line;
  while (std::getline(in, line))
    if (line.find(" [error] ") != std::string::npos || line.rfind("[error]", 0) == 0 ||
        line.find("ERROR") != std::string::npos || line.find("runtime error") != std::string::npos)
      lines.push_back(line);
  return lines;
}

Finished RunToEnd(const std::string& dir, const std::vector<std::string>& args) {
  Finished f;
  const std::string out = dir + "/run.out", err = dir + "/run.err";
  const pid_t pid = Spawn(dir, args, out, err);
  if (pid < 0) return f;
  f.exit_code = Reap(pid);
  f.out = ReadFile(out);
  f.err = ReadFile(err);
  return f;
}

}  // namespace svc::test
