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
// Text: typed text (UTF-8) for the text field being edited: added at its
// end, or, with `replace`, its whole text (a browser's own text box says
// what it holds). Key: an editing key (`key`) for that field. Both go to
// the engine's text handler; with none set they are dropped.
enum class InputKind { Down, Move, Up, Focus, Quit, Back, Screen, Text, Key };

enum class EditKey { None, Backspace, Enter, Escape };

struct InputEvent {
  InputKind kind = InputKind::Move;
  float x = 0, y = 0;           // pixels, for Down, Move and Up; the new size for Screen
  bool focus = true;            // for Focus
  EditKey key = EditKey::None;  // for Key
  bool replace = false;         // for Text
  std::string text = {};        // for Text
};

// The longest text one input event carries; the rest of a longer one is
// dropped (a text field holds a name, not a book).
inline constexpr std::size_t kMaxInputText = 256;

// One line of an input script: `<seconds> down|move|up <x_px> <y_px>`,
// `<seconds> focus 0|1`, `<seconds> back`, `<seconds> screen <w_px> <h_px>`,
// `<seconds> text <the rest of the line>`, `<seconds> key
// backspace|enter|escape` or `<seconds> quit`.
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
