#pragma once
// Pointer input. The platform queues events between frames; at the start of
// a frame the engine applies them and keeps a snapshot with went-down and
// went-up flags for that frame. Positions are screen pixels, origin at the
// top-left, y down (as SDL and browsers report them).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct PointerState {
  bool is_down = false;
  bool went_down = false;  // button 0 went down during this frame
  bool went_up = false;    // button 0 went up during this frame
  float x = 0, y = 0;      // pixels
};

// Back: the back key (Esc on the desktop), handed to the engine's back handler.
// Screen: the screen takes a new size (a window resized, a phone turned).
enum class InputKind { Down, Move, Up, Focus, Quit, Back, Screen };

struct InputEvent {
  InputKind kind = InputKind::Move;
  float x = 0, y = 0;  // pixels, for Down, Move and Up; the new size for Screen
  bool focus = true;   // for Focus
};

// One line of an input script: `<seconds> down|move|up <x_px> <y_px>`,
// `<seconds> focus 0|1`, `<seconds> back`, `<seconds> screen <w_px> <h_px>`
// or `<seconds> quit`.
struct ScriptEvent {
  double seconds = 0;
  InputEvent event;
};

struct ScriptParseResult {
  std::vector<ScriptEvent> events;  // in file order
  std::string error;                // empty when the script is valid
  int error_line = 0;               // 1-based line of the first bad line
};

// Parses a whole script. Blank lines and lines starting with # are ignored.
// Times must be finite, not negative and not decreasing.
ScriptParseResult ParseInputScript(std::string_view text);

}  // namespace rw
