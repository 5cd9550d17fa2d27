#pragma once
// The native host: the phone application around the game. The game sends
// it commands with one call, onEvent(first, second): `first` names the
// command, `second` is its argument. The host answers, if at all, with
// named messages (one string argument) to the scene object named
// "AndroidManager"; answers are delivered on the main thread at the next
// frame, never inside onEvent.
//
// Two hosts: DesktopHost (the desktop build: logs each command on one line
// and answers the network-state question) and RecordingHost (tests: records
// and answers only what the test posts).

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace rw {

inline constexpr const char* kHostCallbackTarget = "AndroidManager";

struct HostCommand {
  std::string first;
  std::string second;
};

class NativeHost : public FrameService {
 public:
  // Sends one command. The strings are passed byte for byte (NULs included).
  void onEvent(const std::string& first, const std::string& second);
  // Every command sent so far, in order.
  const std::vector<HostCommand>& sent() const { return sent_; }

  // Queues a callback for delivery at the next frame.
  void PostCallback(std::string message, std::string argument);
  // Delivers the queued callbacks (run by the engine as a frame service).
  void OnFrame(Engine& engine) override;

 protected:
  virtual void OnCommand(const HostCommand& command) = 0;

 private:
  std::vector<HostCommand> sent_;
  std::vector<HostCommand> pending_;  // message, argument
};

// The text of a command string for a log line: NUL as \0, other control
// characters as \xNN, backslash as \\.
std::string EscapeForLog(std::string_view text);

class DesktopHost : public NativeHost {
 public:
  // `online`: whether a sync address is set; the answer to "GetNetWork".
  explicit DesktopHost(bool online) : online_(online) {}

 protected:
  void OnCommand(const HostCommand& command) override;

 private:
  bool online_;
};

class RecordingHost : public NativeHost {
 public:
  void Clear() { cleared_ = sent().size(); }
  // Commands sent since the last Clear.
  std::vector<HostCommand> recent() const;

 protected:
  void OnCommand(const HostCommand&) override {}

 private:
  std::size_t cleared_ = 0;
};

}  // namespace rw
