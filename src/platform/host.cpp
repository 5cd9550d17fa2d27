#include "platform/host.h"

#include <utility>

#include "engine/log.h"

namespace rw {

void NativeHost::onEvent(const std::string& first, const std::string& second) {
  sent_.push_back({first, second});
  OnCommand(sent_.back());
}

void NativeHost::PostCallback(std::string message, std::string argument) {
  pending_.push_back({std::move(message), std::move(argument)});
}

void NativeHost::OnFrame(Engine& engine) {
  if (pending_.empty()) return;
  std::vector<HostCommand> due;
  due.swap(pending_);  // callbacks posted while delivering wait for the next frame
  for (const auto& callback : due) {
    GameObject* target = engine.Find(kHostCallbackTarget);
    if (!target) {
      LogWarning("host", "callback '" + callback.first + "' dropped: no object named '" +
                             kHostCallbackTarget + "'");
      continue;
    }
    engine.SendMessage(ObjectRef(target), callback.first, Value(callback.second));
  }
}

std::string EscapeForLog(std::string_view text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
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

void DesktopHost::OnCommand(const HostCommand& command) {
  LogInfo("host", "onEvent \"" + EscapeForLog(command.first) + "\" \"" +
                      EscapeForLog(command.second) + "\"");
  if (command.first == "GetNetWork") PostCallback("CallBackNetState", online_ ? "1" : "0");
}

std::vector<HostCommand> RecordingHost::recent() const {
  return {sent().begin() + static_cast<std::ptrdiff_t>(cleared_), sent().end()};
}

}  // namespace rw
