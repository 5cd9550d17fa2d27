/*
 * Turns the text of an input script into timed events, stopping at the first line it cannot
 * accept. The parser walks the text line by line, splits each line into words, checks the time,
 * then lets the second word choose which arguments are required. Accepted events are appended in
 * order, and the last accepted time is carried along as the lower bound for the next. A failure
 * discards the events gathered so far, so the caller gets a whole script or an error with its
 * line.
 */
#include "engine/input.h"

#include <charconv>
#include <cmath>

#include "engine/parse_number.h"

namespace rw {
namespace {

// The words are views into `line`, not copies; the text branch of ParseInputScript subtracts their
// addresses to find its place in the line. Carriage returns count as blanks, so CRLF scripts parse
// too.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Trailing blanks leave i equal to start. Skipping that case keeps every word non-empty, which
    // words[0].front() relies on.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// from_chars and strtod both accept "inf" and "nan", hence the finite check.
bool ParseNumber(std::string_view word, double& out) {
  return ParseWholeNumber(word, out) && std::isfinite(out);
}

}  // namespace

ScriptParseResult ParseInputScript(std::string_view text) {
  ScriptParseResult result;
  int line_number = 0;
  double last_time = 0;
  std::size_t pos = 0;
  auto fail = [&](const std::string& why) {
    result.error = why;
    result.error_line = line_number;
    result.events.clear();
    return result;
  };
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    auto words = Words(line);
    // An indented # also starts a comment, but one after a time does not: "1 # x" fails as an
    // unknown event.
    if (words.empty() || words[0].front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    ScriptEvent ev;
    if (!ParseNumber(words[0], ev.seconds) || ev.seconds < 0)
      return fail("expected a time in seconds (a number, at least 0), got '" +
                  std::string(words[0]) + "'");
    // Equal times pass, so several events can share one moment: 1, 1, 2 is valid, 1, 0.5 is not.
    if (ev.seconds < last_time) return fail("times must not decrease");
    if (words.size() < 2)
      return fail("expected down, move, up, focus, back, screen, text, key or quit after the time");
    const std::string_view kind = words[1];
    if (kind == "down" || kind == "move" || kind == "up") {
      double x = 0, y = 0;
      if (words.size() != 4 || !ParseNumber(words[2], x) || !ParseNumber(words[3], y))
        return fail("expected '" + std::string(kind) + " <x_px> <y_px>'");
      ev.event.kind = kind == "down"   ? InputKind::Down
                      : kind == "move" ? InputKind::Move
                                       : InputKind::Up;
      ev.event.x = static_cast<float>(x);
      ev.event.y = static_cast<float>(y);
    } else if (kind == "focus") {
      if (words.size() != 3 || (words[2] != "0" && words[2] != "1"))
        return fail("expected 'focus 0' or 'focus 1'");
      ev.event.kind = InputKind::Focus;
      ev.event.focus = words[2] == "1";
    } else if (kind == "screen") {
      double w = 0, h = 0;
      if (words.size() != 4 || !ParseNumber(words[2], w) || !ParseNumber(words[3], h) ||
          !(w >= 16 && h >= 16 && w <= 8192 && h <= 8192) || w != std::floor(w) ||
          h != std::floor(h))
        return fail("expected 'screen <width_px> <height_px>' (16 to 8192 each)");
      ev.event.kind = InputKind::Screen;
      ev.event.x = static_cast<float>(w);
      ev.event.y = static_cast<float>(h);
    } else if (kind == "quit" || kind == "back") {
      if (words.size() != 2) return fail("'" + std::string(kind) + "' takes no arguments");
      ev.event.kind = kind == "quit" ? InputKind::Quit : InputKind::Back;
    } else if (kind == "text") {
      // The text is the rest of the line after one space, as typed.
      const std::size_t at = static_cast<std::size_t>(kind.data() + kind.size() - line.data()) + 1;
      // When the line ends right after "text", `at` is one past line.size(), where substr would
      // throw.
      std::string_view typed = at < line.size() ? line.substr(at) : std::string_view();
      if (!typed.empty() && typed.back() == '\r') typed.remove_suffix(1);
      if (typed.empty() || typed.size() > kMaxInputText)
        return fail("expected 'text <1 to " + std::to_string(kMaxInputText) + " bytes>'");
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
      // refused as control characters.
      for (const char c : typed)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
          return fail("a text line holds no control characters");
      ev.event.kind = InputKind::Text;
      ev.event.text = std::string(typed);
    } else if (kind == "key") {
      if (words.size() != 3 ||
          (words[2] != "backspace" && words[2] != "enter" && words[2] != "escape"))
        return fail("expected 'key backspace', 'key enter' or 'key escape'");
      ev.event.kind = InputKind::Key;
      ev.event.key = words[2] == "backspace" ? EditKey::Backspace
                     : words[2] == "enter"   ? EditKey::Enter
                                             : EditKey::Escape;
    } else {
      return fail("unknown event '" + std::string(kind) +
                  "' (expected down, move, up, focus, back, screen, text, key or quit)");
    }
    last_time = ev.seconds;
    result.events.push_back(ev);
    if (end == text.size()) break;
  }
  return result;
}

}  // namespace rw
