#pragma once
// The browser's text box over the game's text field (platform/text_entry.h):
// an <input> of the page, placed over the field while it is shown, so a
// tap on it brings up a phone's keyboard. It is transparent: the game
// draws the field, its text and caret from the box's text, which comes
// back as Text events (its whole text); Enter and Escape as Key events,
// and the box losing the focus while edited (a phone's keyboard closed by
// its Done) as Enter. The page side is web_text_entry.js.

#include <string>

#include "platform/text_entry.h"

namespace rw {

class WebTextEntry : public TextEntry {
 public:
  void Show(const TextFieldArea& area, const std::string& text, int max_bytes) override;
  void Edit(bool editing) override;
  void Hide() override;
};

}  // namespace rw
