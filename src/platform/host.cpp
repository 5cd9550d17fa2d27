/*
 * Records the commands the game sends and carries answers back to scene objects by name. onEvent
 * acts at once, while PostCallback and Post queue into pending_, which OnFrame empties. Two text
 * helpers stand apart, one for log lines and one for checking web addresses.
 */
#include "platform/host.h"

#include <utility>

#include "engine/log.h"

namespace rw {

namespace {

constexpr const char* kLog = "host";
}  // namespace

void NativeHost::onEvent(const std::string& first, const std::string& second) {
  // Recorded first, so that OnCommand already finds the command in sent().
  sent_.push_back({first, second});
  OnCommand(sent_.back());
}

void NativeHost::PostCallback(std::string message, std::string argument) {
  // The target's name is copied now: a later SetCallbackTarget does not redirect what is queued.
  pending_.push_back({callback_target_, std::move(message), Value(std::move(argument))});
}

void NativeHost::Post(std::string target, std::string message, Value argument) {
  pending_.push_back({std::move(target), std::move(message), std::move(argument)});
}

void NativeHost::OnFrame(Engine& engine) {
  if (pending_.empty()) return;
  std::vector<Pending> due;
  due.swap(pending_);  // callbacks posted while delivering wait for the next frame
  for (const auto& p : due) {
    // Looked up at delivery, so the object may appear after the post.
    GameObject* target = engine.Find(p.target);
    if (!target) {
      LogWarning(kLog, "callback '" + p.message + "' dropped: no object named '" + p.target + "'");
      continue;
    }
    engine.SendMessage(ObjectRef(target), p.message, p.argument);
  }
}

std::string EscapeForLog(std::string_view text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and pass for
    // a control character below.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\0') {
      out += "\\0";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += digits[u >> 4];
      out += digits[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (url.substr(0, 7) == "http://") {
    rest = url.substr(7);
  } else if (url.substr(0, 8) == "https://") {
    rest = url.substr(8);
  } else {
    return false;
  }
  // Refuses an address whose path, query or fragment follows the two slashes directly, leaving no
  // host.
  if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::vector<HostCommand> RecordingHost::recent() const {
  return {sent().begin() + static_cast<std::ptrdiff_t>(cleared_), sent().end()};
}

}  // namespace rw
