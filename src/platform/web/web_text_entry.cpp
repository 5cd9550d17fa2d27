/*
 * Passes the text field's show, edit and hide calls on to the page's script, keeping no state of
 * its own.
 */
#include "platform/web/web_text_entry.h"

extern "C" {
// web_text_entry.js
void rw_text_show(float x, float y, float width, float height, const char* text, int max_bytes);
void rw_text_edit(int editing);
void rw_text_hide();
}

namespace rw {

void WebTextEntry::Show(const TextFieldArea& area, const std::string& text, int max_bytes) {
  // The pointer is into text's own buffer, not a copy.
  rw_text_show(area.x, area.y, area.width, area.height, text.c_str(), max_bytes);
}

void WebTextEntry::Edit(bool editing) {
  rw_text_edit(editing ? 1 : 0);
}

void WebTextEntry::Hide() {
  rw_text_hide();
}

}  // namespace rw
