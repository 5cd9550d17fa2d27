#include "verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

extern char** environ;

namespace svc {
namespace {

// A folder of its own for one replay, removed with it.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::random_device r;
    path = std::filesystem::temp_directory_path() /
           ("ropewick-replay-" + std::to_string(r()) + std::to_string(r()));
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// Runs the program with `args`; its standard output, or nothing when it
// could not start, failed or ran past `seconds` (killed).
std::optional<std::string> RunCaptured(const std::vector<std::string>& args, double seconds,
                                       std::string& why) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    why = "no pipe for the replay";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    why = "the replay program " + args[0] + " cannot be started";
    return std::nullopt;
  }
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (text.size() < (std::size_t{1} << 22)) text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (timed_out) {
    why = "the replay ran over " + std::to_string(static_cast<int>(seconds)) + " s";
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the replay failed";
    return std::nullopt;
  }
  return text;
}

int Number(std::string_view t, bool& ok) {
  int v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) ok = false;
  return v;
}

}  // namespace

std::optional<RunHeader> ReadRunHeader(const std::string& record, std::string& why) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (parts.size() < 5 && at <= record.size()) {
    const std::size_t end = std::min(record.find(' ', at), record.size());
    parts.emplace_back(record.data() + at, end - at);
    at = end + 1;
  }
  bool ok = parts.size() == 5 && parts[0].substr(0, 5) == "rwrun";
  RunHeader h;
  if (ok) {
    h.version = Number(parts[0].substr(5), ok);
    h.steps = Number(parts[3], ok);
    h.score = Number(parts[4], ok);
  }
  if (!ok || h.steps < 1 || h.score < 0) {
    why = "the run record is malformed";
    return std::nullopt;
  }
  return h;
}

Verdict Verifier::Replay(const VerifyLimits& limits, const std::string& record, int score) {
  std::string why;
  const auto header = ReadRunHeader(record, why);
  if (!header) return {false, why};
  if (header->score != score) return {false, "the run record is of another score"};
  if (header->steps > limits.max_steps)
    return {false, "the run is longer than " + std::to_string(limits.max_steps) + " steps"};
  ScratchDir dir;
  {
    std::ofstream f(dir.path / "run.txt", std::ios::binary);
    f << record;
  }
  // Two frames a game step, the page's slide in and some to spare.
  const int frames = header->steps * 2 + 240;
  const auto out = RunCaptured({limits.program, "--headless", "--frames", std::to_string(frames),
                                "--data-dir", (dir.path / "data").string(), "--setting",
                                "replay=" + (dir.path / "run.txt").string(), "--report"},
                               limits.seconds, why);
  if (!out) return {false, why};
  const auto report = nlohmann::json::parse(*out, nullptr, false);
  if (!report.is_object()) return {false, "the replay gave no report"};
  if (report.value("replay_refused", nlohmann::json()).is_string())
    return {false, report["replay_refused"].get<std::string>()};
  const auto last = report.value("last_score", nlohmann::json());
  if (!last.is_number_integer()) return {false, "the replay did not end"};
  if (last.get<int>() != score || report.value("last_run", std::string()) != record)
    return {false,
            "the replay ended at another step or score (" + std::to_string(last.get<int>()) + ")"};
  return {true, ""};
}

Verifier::Verifier(VerifyLimits limits) : limits_(std::move(limits)) {
  if (!enabled()) return;
  for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { Work(); });
}

Verifier::~Verifier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (auto& w : workers_) w.join();
}

Verdict Verifier::Check(const std::string& record, int score) {
  Job job{&record, score, {}, false};
  std::unique_lock lock(mutex_);
  if (stopping_ || workers_.empty()) return {false, "runs cannot be replayed here"};
  queue_.push_back(&job);
  work_.notify_one();
  done_.wait(lock, [&] { return job.done; });
  return job.verdict;
}

void Verifier::Work() {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    Verdict v = Replay(limits_, *job->record, job->score);
    {
      std::lock_guard lock(mutex_);
      job->verdict = std::move(v);
      job->done = true;
    }
    done_.notify_all();
  }
}

}  // namespace svc
