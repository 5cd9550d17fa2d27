/*
 * Writes log lines straight to stderr under one mutex, and gathers access lines in a buffer for
 * stdout under another, so neither stream waits for the other's lock. LogError files each error
 * under its Kind and writes it or only counts it, by the time since that kind was last written.
 * FlushRepeats must be called regularly: it reports counts that no later error brought out, and
 * keeps the table of kinds from growing.
 */
#include "log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace svc {
namespace {

using Clock = std::chrono::steady_clock;

// An error's kind: its text with every run of digits as one '#'.
std::string Kind(const std::string& text) {
  // "3 requests refused" and "128 requests refused" both give "# requests refused", so they share
  // one entry. A '#' already in the text swallows the digits after it.
  std::string k;
  k.reserve(text.size());
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit)
      k += c;
    else if (k.empty() || k.back() != '#')
      k += '#';
  }
  return k;
}

struct Repeat {
  Clock::time_point last_written{};
  long held = 0;          // lines of this kind not written since
  std::string last_text;  // the latest of them
};

std::mutex log_mutex;
std::unordered_map<std::string, Repeat> repeats;

// One event, one line: the line breaks of a library's message (libpq's
// have several) become spaces.
std::string OneLine(const std::string& text) {
  // A run of breaks and tabs adds at most one space, and none at the start: "a\n\tb\n" gives "a
  // b".
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const bool space = c == '\n' || c == '\r' || c == '\t';
    if (!space)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The caller holds log_mutex. It isn't recursive, so locking it here again would hang.
void WriteLocked(const char* level, const std::string& text) {
  std::fprintf(stderr, "%s [%s] %s\n", TimeStamp().c_str(), level, OneLine(text).c_str());
  std::fflush(stderr);
}

std::string HeldBack(const Repeat& r) {
  return r.last_text + " (and " + std::to_string(r.held) +
         " more like it since the last such line)";
}

}  // namespace

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return text;
}

void LogInfo(const std::string& text) {
  std::lock_guard lock(log_mutex);
  WriteLocked("info", text);
}

void LogError(const std::string& text) {
  // Read before the lock, so another thread may have stored a later last_written. The difference
  // is then negative, and the line counts as held.
  const auto now = Clock::now();
  std::lock_guard lock(log_mutex);
  Repeat& r = repeats[Kind(text)];
  if (now - r.last_written < std::chrono::seconds(1)) {
    ++r.held;
    r.last_text = text;
    return;
  }
  // Errors of one kind at 0, 0.3, 0.6 and 1.2 s: the first is written, two are held, and the
  // fourth is written with "(and 2 more like it ...)".
  if (r.held > 0) {
    r.last_text = text;
    WriteLocked("error", HeldBack(r));
  } else {
    WriteLocked("error", text);
  }
  r.held = 0;
  r.last_written = now;
}

void FlushRepeats() {
  const auto now = Clock::now();
  std::lock_guard lock(log_mutex);
  // erase returns the next entry, so the loop steps on by itself only when it keeps one.
  for (auto it = repeats.begin(); it != repeats.end();) {
    Repeat& r = it->second;
    if (r.held > 0 && now - r.last_written >= std::chrono::seconds(1)) {
      WriteLocked("error", HeldBack(r));
      r.held = 0;
      r.last_written = now;
    }
    // A kind quiet for a minute is forgotten.
    if (r.held == 0 && now - r.last_written > std::chrono::minutes(1))
      it = repeats.erase(it);
    else
      ++it;
  }
}

void AccessLog::SetFormat(AccessFormat f) {
  std::lock_guard lock(mutex_);
  format_ = f;
}

void AccessLog::Write(const std::string& method, const char* route, int status, double ms) {
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3f", ms);
  std::lock_guard lock(mutex_);
  // Checked under the lock, since SetFormat may run on another thread. Lines buffered before a
  // switch to kOff are still written by Flush.
  if (format_ == AccessFormat::kOff) return;
  // Methods are tokens of letters (the HTTP layer refuses others), so
  // they need no escaping in JSON.
  if (format_ == AccessFormat::kJson)
    buffer_ += "{\"time\":\"" + TimeStamp() + "\",\"method\":\"" + method + "\",\"route\":\"" +
               route + "\",\"status\":" + std::to_string(status) + ",\"ms\":" + duration + "}\n";
  else
    buffer_ += TimeStamp() + " [access] " + method + " " + route + " " + std::to_string(status) +
               " " + duration + " ms\n";
  if (buffer_.size() >= 64 * 1024) {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
  }
}

void AccessLog::Flush() {
  std::lock_guard lock(mutex_);
  if (buffer_.empty()) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
  std::fflush(stdout);
  buffer_.clear();
}

}  // namespace svc
