#pragma once
// A character-level check that a service reply looks like a JSON object or
// array before it is handed to the JSON reader (the bridge's service client,
// phone_interface_service.cpp, is its one user). It is deliberately loose in
// some places (bare keys of letters, single quotes) and strict in others
// (a letter outside any object or array is an error). Nesting deeper than
// kMaxDepth levels is refused, so a hostile reply cannot exhaust the stack.

#include <string>
#include <string_view>

class JsonSplit {
 public:
  static constexpr int kMaxDepth = 64;

  // The scanning state of one nesting level.
  class CharState {
   public:
    bool jsonStart = false;      // inside an object at this level
    bool setDicValue = false;    // a pair or an object has just been closed (set only)
    bool escapeChar = false;     // the previous character was an escaping backslash
    bool arrayStart = false;     // inside an array at this level (not inside an object)
    bool childrenStart = false;  // a nested object or array starts at the current character
    // What the level reads.
    enum class Reading { kNothing = -1, kKey = 0, kValue = 1 };
    // Where its key or value stands. The scan compares them in this order
    // ("at most kBare": no quoted text is open).
    enum class Token {
      kQuotesClosed = -2,  // its quotes have been closed
      kNone = -1,          // none yet
      kExpected = 0,       // one is expected next
      kBare = 1,           // a bare key or number is being read
      kInSingleQuotes = 2,
      kInDoubleQuotes = 3,
    };
    Reading state = Reading::kNothing;
    Token keyStart = Token::kNone;
    Token valueStart = Token::kNone;
    bool isError = false;  // the current character is not allowed here

    // Sets isError for c in the current state.
    void CheckIsError(char c);
  };

  static bool IsJson(std::string_view json);
  // errIndex: 0, or the position of the first error found.
  static bool IsJson(std::string_view json, int& errIndex);
  // Length of the object or array that starts at the beginning of json
  // (-1 for an empty text). With breakOnErr, stops at the first error and
  // sets errIndex to its position.
  static int GetValueLength(std::string_view json, bool breakOnErr, int& errIndex);
  // One scanning step; true when c was consumed as structure.
  static bool SetCharState(char c, CharState& cs);

 private:
  static int Measure(std::string_view json, bool breakOnErr, int& errIndex, int depth,
                     bool& tooDeep);
};
