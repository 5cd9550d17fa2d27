/*
 * Scans a text one character at a time: SetCharState moves a CharState along, and CheckIsError
 * flags a character that does not fit. IsJson and Measure both drive it in a loop. An object or
 * array that is the value of a pair raises childrenStart; the loop then measures that child with a
 * fresh CharState and jumps past it.
 */
#include "bridge/json_split.h"

#include <algorithm>

namespace {

bool IsQuote(char c) {
  return c == '"' || c == '\'';
}
bool IsSpace(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

using Reading = JsonSplit::CharState::Reading;
using Token = JsonSplit::CharState::Token;

}  // namespace

void JsonSplit::CharState::CheckIsError(char c) {
  if (IsQuote(c)) {
    isError = !jsonStart && !arrayStart;
  } else if (c == '[') {
    isError = arrayStart && state == Reading::kKey;
  } else if (c == ']') {
    // After a comma valueStart is kExpected, so [1,] is refused at the bracket, while [] passes
    // because state is still kNothing.
    isError = !arrayStart || (state == Reading::kValue && valueStart == Token::kExpected);
  } else if (c == ',') {
    // Open quotes rank above kBare, so a comma in quoted text passes. Outside quotes it is an
    // error while a key is due; the colon below is one while a value is.
    if (!jsonStart)
      isError = !arrayStart || state == Reading::kNothing;
    else
      isError = !(keyStart > Token::kBare || valueStart > Token::kBare) && state == Reading::kKey;
  } else if (c == ':') {
    if (!jsonStart)
      isError = !arrayStart;
    else
      isError = !(keyStart > Token::kBare || valueStart > Token::kBare) && state == Reading::kValue;
  } else if (c == '}') {
    if (!jsonStart)
      isError = true;
    else
      isError = keyStart >= Token::kBare && state == Reading::kKey;
  } else if (c == '{') {
    isError = jsonStart && state == Reading::kKey;
  } else {
    if (!jsonStart && !arrayStart) {
      isError = true;
      return;
    }
    // After a comma keyStart is still kExpected from the last colon, so a key after the first must
    // be quoted: {a:1,b:2} stops at b, position 5.
    if (keyStart == Token::kExpected && valueStart == Token::kExpected && state == Reading::kKey) {
      isError = true;
      return;
    }
    isError = false;
    if (keyStart > Token::kBare) return;
    // Bare array elements take digits only, and bare keys take letters only when their object is
    // not in an array. A pair's value is not limited, so true and -1.5 pass there.
    if (arrayStart && !jsonStart && valueStart <= Token::kBare)
      isError = !IsDigit(c);
    else if (jsonStart && !arrayStart && state != Reading::kValue)
      isError = !IsLetter(c);
  }
}

bool JsonSplit::SetCharState(char c, CharState& cs) {
  switch (c) {
    case '{':
      if (!(cs.keyStart <= Token::kExpected && cs.valueStart <= Token::kExpected)) return false;
      cs.CheckIsError(c);
      // The caller measures this child from its opening brace and skips it, so the child's '}'
      // never reaches this level and cannot close the outer object.
      if (cs.jsonStart && cs.state == Reading::kValue) {
        cs.valueStart = Token::kExpected;
        cs.childrenStart = true;
      } else {
        cs.state = Reading::kKey;
      }
      cs.jsonStart = true;
      return true;
    case '}':
      if (!(cs.keyStart <= Token::kExpected && cs.valueStart <= Token::kBare)) return false;
      cs.CheckIsError(c);
      // arrayStart stays set, so in [{"a":1},{"b":2}] the scan is back in the array after each
      // object.
      if (cs.jsonStart) {
        cs.jsonStart = false;
        cs.valueStart = Token::kNone;
        cs.state = Reading::kKey;
        cs.setDicValue = true;
      }
      return true;
    case '[':
      if (cs.jsonStart && !(cs.state == Reading::kValue && cs.valueStart <= Token::kBare))
        return false;
      cs.CheckIsError(c);
      if (cs.jsonStart)
        cs.childrenStart = true;
      else
        cs.arrayStart = true;
      return true;
    case ']':
      // The second half lets a bare number end the array: in [1,2] valueStart is still kBare at
      // the bracket.
      if (!((!cs.jsonStart && cs.keyStart <= Token::kExpected &&
             cs.valueStart <= Token::kExpected) ||
            (cs.keyStart == Token::kNone && cs.valueStart == Token::kBare)))
        return false;
      cs.CheckIsError(c);
      cs.arrayStart = false;
      return true;
    case ':':
      cs.CheckIsError(c);
      if (!(cs.jsonStart && cs.keyStart <= Token::kBare && cs.valueStart <= Token::kBare &&
            cs.state == Reading::kKey))
        return false;
      cs.keyStart = Token::kExpected;
      cs.state = Reading::kValue;
      return true;
    case ',':
      cs.CheckIsError(c);
      if (cs.jsonStart && cs.keyStart <= Token::kBare && cs.valueStart <= Token::kBare &&
          cs.state == Reading::kValue) {
        cs.state = Reading::kKey;
        cs.valueStart = Token::kExpected;
        cs.setDicValue = true;
        return true;
      }
      if (cs.arrayStart && !cs.jsonStart &&
          ((cs.state == Reading::kNothing && cs.valueStart == Token::kNone) ||
           (cs.state == Reading::kValue && cs.valueStart <= Token::kBare))) {
        cs.valueStart = Token::kExpected;
        return true;
      }
      return false;
    case '"':
    case '\'': {
      cs.CheckIsError(c);
      if (!cs.jsonStart && !cs.arrayStart) return false;
      if (cs.arrayStart && !cs.jsonStart) cs.state = Reading::kValue;
      const Token quote = c == '"' ? Token::kInDoubleQuotes : Token::kInSingleQuotes;
      if (cs.state == Reading::kKey) {
        // Either kind of quote closes an open key, but a value closes only at the kind that opened
        // it, so "it's" stays whole.
        cs.keyStart = cs.keyStart < Token::kBare ? quote : Token::kQuotesClosed;
        return true;
      }
      if (cs.state == Reading::kValue) {
        if (cs.valueStart <= Token::kExpected) {
          cs.valueStart = quote;
          return true;
        }
        if (cs.valueStart == quote) {
          if (cs.escapeChar) {
            cs.escapeChar = false;
            return false;  // an escaped quote is content
          }
          cs.valueStart = Token::kQuotesClosed;
          return true;
        }
      }
      return false;
    }
    default:
      break;
  }
  if (IsSpace(c))
    return cs.jsonStart && cs.keyStart <= Token::kExpected && cs.valueStart <= Token::kExpected;
  cs.CheckIsError(c);
  cs.escapeChar = c == '\\' ? !cs.escapeChar : false;
  if (cs.arrayStart && !cs.jsonStart) {
    cs.state = Reading::kValue;
    if (cs.valueStart <= Token::kExpected) cs.valueStart = Token::kBare;
  } else if (cs.jsonStart) {
    if (cs.keyStart <= Token::kExpected && cs.state <= Reading::kKey)
      cs.keyStart = Token::kBare;
    else if (cs.valueStart <= Token::kExpected && cs.state == Reading::kValue)
      cs.valueStart = Token::kBare;
  }
  return false;
}

bool JsonSplit::IsJson(std::string_view json) {
  int errIndex = 0;
  return IsJson(json, errIndex);
}

// False can come with errIndex 0: a text under two characters, no bracket at either end, or
// something still open when the text ends.
bool JsonSplit::IsJson(std::string_view json, int& errIndex) {
  errIndex = 0;
  if (json.size() < 2) return false;
  if (!(json.front() == '{' || json.back() == '}' || json.front() == '[' || json.back() == ']'))
    return false;
  CharState cs;
  const int n = static_cast<int>(json.size());
  for (int i = 0; i < n; ++i) {
    if (SetCharState(json[static_cast<std::size_t>(i)], cs) && cs.childrenStart) {
      int err = 0;
      bool tooDeep = false;
      // Depth 2, as this loop is level 1. In {"a":{"b":1}} the child starts at 5 and measures 7,
      // so i becomes 11 and the loop goes on at 12.
      const int length = Measure(json.substr(static_cast<std::size_t>(i)), true, err, 2, tooDeep);
      cs.childrenStart = false;
      if (tooDeep || err > 0) {
        errIndex = i + std::max(err, 1);
        return false;
      }
      // Always move on: a nested value of length 0 would scan the same character forever.
      i += std::max(length - 1, 0);
    }
    if (cs.isError) {
      errIndex = i;
      return false;
    }
  }
  if (cs.arrayStart) return false;
  return !cs.jsonStart;
}

int JsonSplit::GetValueLength(std::string_view json, bool breakOnErr, int& errIndex) {
  bool tooDeep = false;
  const int length = Measure(json, breakOnErr, errIndex, 1, tooDeep);
  return tooDeep ? errIndex : length;
}

int JsonSplit::Measure(std::string_view json, bool breakOnErr, int& errIndex, int depth,
                       bool& tooDeep) {
  errIndex = 0;
  if (json.empty()) return -1;
  if (depth > kMaxDepth) {
    tooDeep = true;
    return 0;
  }
  CharState cs;
  const int n = static_cast<int>(json.size());
  for (int i = 0; i < n; ++i) {
    const bool consumed = SetCharState(json[static_cast<std::size_t>(i)], cs);
    if (consumed && cs.childrenStart) {
      const int length = Measure(json.substr(static_cast<std::size_t>(i)), breakOnErr, errIndex,
                                 depth + 1, tooDeep);
      // Each level adds its own offset on the way out, so errIndex ends as a position in the
      // outermost caller's text.
      if (tooDeep) {
        errIndex += i;
        return i;
      }
      i += std::max(length - 1, 0);
      cs.childrenStart = false;
      cs.valueStart = Token::kExpected;
    } else if (!consumed && !cs.jsonStart && !cs.arrayStart) {
      // Nothing was opened, so this is no object or array. It returns before the error test and
      // leaves errIndex 0: "123" gives 2.
      return n - 1;
    }
    if (breakOnErr && cs.isError) {
      errIndex = i;
      return i;
    }
    if (!cs.jsonStart && !cs.arrayStart) return i + 1;
  }
  // The text ended with the value still open: {"a":1 gives 5, one less than its size.
  return n - 1;
}
