#pragma once
// The native host: the phone application around the game. The game sends
// it commands with one call, onEvent(first, second): `first` names the
// command, `second` is its argument. The host answers, if at all, with
// named messages (one string argument) to the scene object the game names
// (SetCallbackTarget); answers are delivered on the main thread at the
// next frame, never inside onEvent. The platform knows no command: the
// game's host of the desktop and browser builds (bridge/desktop_host.h)
// is made by the game's GameHooks::make_host; RecordingHost (tests, and
// runs without a game host) records and answers only what is posted.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace rw {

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

  // The scene object the callbacks go to (the bridge names it).
  void SetCallbackTarget(std::string name) { callback_target_ = std::move(name); }
  // Queues a callback to the callback target for delivery at the next frame.
  void PostCallback(std::string message, std::string argument);
  // Queues a named message for the scene object named target, delivered
  // with the callbacks.
  void Post(std::string target, std::string message, Value argument);
  // Delivers the queued callbacks (run by the engine as a frame service).
  void OnFrame(Engine& engine) override;
  // The machine's network came or went (the browser's online and offline
  // events); a host that answers network questions answers again.
  virtual void SetNetworkUp(bool up) { (void)up; }
  // Whether a vibration the game asks for is felt here.
  virtual bool CanVibrate() const { return false; }

 protected:
  virtual void OnCommand(const HostCommand& command) = 0;

 private:
  std::string callback_target_;
  struct Pending {
    std::string target;
    std::string message;
    Value argument;
  };
  std::vector<HostCommand> sent_;
  std::vector<Pending> pending_;
};

// The text of a command string for a log line: NUL as \0, other control
// characters as \xNN, backslash as \\.
std::string EscapeForLog(std::string_view text);

// True for an absolute http or https address with a host and nothing a
// browser or a program's argument list could misread (no spaces, no control
// characters). Only such addresses are ever opened.
bool IsWebAddress(std::string_view url);

// What the host does on the machine the game runs on (desktop, browser).
class HostActions {
 public:
  virtual ~HostActions() = default;
  // Opens a web address (IsWebAddress) in the system's browser or a new
  // tab. False when that failed (logged by the implementation).
  virtual bool OpenUrl(const std::string& url) = 0;
  enum class Shared { kSheet, kCopied, kFailed };
  // Hands a text to the system's share sheet where there is one, else to
  // the clipboard.
  virtual Shared Share(const std::string& text) = 0;
  // Whether the machine is connected at all (the browser knows; the desktop
  // leaves it to the transfers).
  virtual bool NetworkUp() const { return true; }
  // A short vibration, where the machine has one (a phone's browser).
  virtual bool CanVibrate() const { return false; }
  virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

// Does nothing and opens nothing: tests and runs without a machine to act on.
class NullHostActions : public HostActions {
 public:
  bool OpenUrl(const std::string&) override { return false; }
  Shared Share(const std::string&) override { return Shared::kFailed; }
};

// The backend's own actions (Backend::MakeHostActions): the desktop's
// (xdg-open or the url_opener setting, the SDL clipboard) or the
// browser's (a new tab, the share sheet).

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
