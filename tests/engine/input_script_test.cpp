// Input scripts: the accepted forms and the line numbers of errors.

#include <gtest/gtest.h>

#include "engine/input.h"

namespace rw {
namespace {

// Feeds script text to ParseInputScript and checks the events, or the error and its line number,
// that come back. A good script leaves the error empty and yields one event for each line that is
// neither blank nor a comment; a bad one yields an error and no events. Two events may share a
// time, as the focus lines at 2 do.
TEST(InputScriptTest, ParsesEveryEventKind) {
  const auto r = ParseInputScript(
      "# a comment\n\n0 down 10 20\n0.5 move 11.5 21\n1 up 12 22\n2 focus 0\n2 focus 1\n3 quit");
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.events.size(), 6u);
  EXPECT_EQ(r.events[0].event.kind, InputKind::Down);
  EXPECT_EQ(r.events[1].event.x, 11.5f);
  EXPECT_EQ(r.events[2].event.kind, InputKind::Up);
  EXPECT_FALSE(r.events[3].event.focus);
  EXPECT_TRUE(r.events[4].event.focus);
  EXPECT_EQ(r.events[5].event.kind, InputKind::Quit);
  EXPECT_DOUBLE_EQ(r.events[5].seconds, 3);
}

TEST(InputScriptTest, RejectsMalformedLinesWithTheirNumber) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"0 down 1", 1},
      {"0 down 1 2 3", 1},
      {"x down 1 2", 1},
      {"-1 up 1 2", 1},
      {"1 up 1 2\n0 up 1 2", 2},
      {"0 jump 1 2", 1},
      {"0 focus 2", 1},
      {"0 quit now", 1},
      {"# c\n\n0 down a b", 3},
      {"nan down 1 2", 1},
      {"0", 1},
      {"0 down 1e999 2", 1},
      {"0 text", 1},
      {"0 text ", 1},
      {"0 key tab", 1},
      {"0 key", 1},
      {"0 key enter now", 1},
  };
  for (const Case& c : cases) {
    const auto r = ParseInputScript(c.text);
    EXPECT_FALSE(r.error.empty()) << c.text;
    EXPECT_EQ(r.error_line, c.line) << c.text;
    // Events parsed before the bad line are dropped too, as in the case whose first line is valid.
    EXPECT_TRUE(r.events.empty());
  }
}

TEST(InputScriptTest, TextLinesTypeTheRestOfTheLineAndKeyLinesNameAnEditingKey) {
  // Just one space separates "text" from what is typed: the second line keeps its other leading
  // space and its trailing one, and loses only the carriage return.
  const auto r = ParseInputScript(
      "1 text Rope Ace 7\n1 text  lead  spaces \r\n2 key backspace\n2 key enter\n2 key escape\n");
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.events.size(), 5u);
  EXPECT_EQ(r.events[0].event.kind, InputKind::Text);
  EXPECT_EQ(r.events[0].event.text, "Rope Ace 7");
  EXPECT_FALSE(r.events[0].event.replace);
  EXPECT_EQ(r.events[1].event.text, " lead  spaces ");
  EXPECT_EQ(r.events[2].event.kind, InputKind::Key);
  EXPECT_EQ(r.events[2].event.key, EditKey::Backspace);
  EXPECT_EQ(r.events[3].event.key, EditKey::Enter);
  EXPECT_EQ(r.events[4].event.key, EditKey::Escape);
  // A typed line is a name's worth, not a book; no control characters.
  EXPECT_TRUE(ParseInputScript("0 text " + std::string(kMaxInputText, 'a')).error.empty());
  EXPECT_FALSE(ParseInputScript("0 text " + std::string(kMaxInputText + 1, 'a')).error.empty());
  // The space after \x01 ends the hex escape; without it the compiler would read \x01b as a single
  // character.
  EXPECT_FALSE(ParseInputScript("0 text a\x01 b").error.empty());
}

TEST(InputScriptTest, EmptyAndCrlfScriptsAreValid) {
  EXPECT_TRUE(ParseInputScript("").error.empty());
  const auto r = ParseInputScript("0 down 1 2\r\n1 up 1 2\r\n");
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.events.size(), 2u);
}

}  // namespace
}  // namespace rw
