#pragma once
// The text field of the game as the machine sees it. The game draws its
// own field and takes its text from Text and Key input events
// (engine/input.h); this tells the backend where the field is, so that
// what the machine has for typing can come to it:
//  - the desktop window turns SDL's text input on while the field is
//    edited (typed text, the input method's box beside the field);
//  - the browser puts a text box of its own over the field while it is
//    shown, so a tap on it brings up a phone's keyboard; the box's text
//    comes back as Text events (its whole text), Enter and Escape as Key
//    events;
//  - headless runs have none: an input script types.

#include <string>

namespace rw {

// Screen pixels, origin at the top-left (as pointer input).
struct TextFieldArea {
  float x = 0, y = 0, width = 0, height = 0;
};

class TextEntry {
 public:
  virtual ~TextEntry() = default;
  // The field is on the screen at `area` holding `text` (at most
  // `max_bytes`); called again when it moves or its text changes.
  virtual void Show(const TextFieldArea& area, const std::string& text, int max_bytes) = 0;
  // The player edits the field (true) or stopped (false).
  virtual void Edit(bool editing) = 0;
  // The field is gone.
  virtual void Hide() = 0;
};

}  // namespace rw
