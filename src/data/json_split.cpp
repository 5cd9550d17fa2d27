/*
 * Scans text one character at a time to judge whether it has the shape of an object or array,
 * without building any values. For each character SetCharState lets CheckIsError compare it with
 * the state so far, then moves the state on. When an object or array starts as the value of a
 * pair, childrenStart makes the caller run Measure on the rest of the text with a fresh CharState
 * and skip the length it returns. IsJson stops at the first error and also refuses text that ends
 * unclosed.
 */
#include "data/json_split.h"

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

}  // namespace

void JsonSplit::CharState::CheckIsError(char c) {
  if (IsQuote(c)) {
    isError = !jsonStart && !arrayStart;
  } else if (c == '[') {
    isError = arrayStart && state == 0;
  } else if (c == ']') {
    // In [1,] the comma left valueStart at 0 with state 1, so the bracket is an error; in [] both
    // are still -1 and it passes.
    isError = !arrayStart || (state == 1 && valueStart == 0);
  } else if (c == ',') {
    if (!jsonStart)
      isError = !arrayStart || state == -1;
    else
      isError = !(keyStart > 1 || valueStart > 1) && state == 0;
  } else if (c == ':') {
    if (!jsonStart)
      isError = !arrayStart;
    else
      isError = !(keyStart > 1 || valueStart > 1) && state == 1;
  } else if (c == '}') {
    if (!jsonStart)
      isError = true;
    else
      isError = keyStart >= 1 && state == 0;
  } else if (c == '{') {
    isError = jsonStart && state == 0;
  } else {
    if (!jsonStart && !arrayStart) {
      isError = true;
      return;
    }
    // After a comma between pairs all three are 0, so a bare character is an error there:
    // {a:1,"b":2} passes and {a:1,b:2} does not.
    if (keyStart == 0 && valueStart == 0 && state == 0) {
      isError = true;
      return;
    }
    isError = false;
    if (keyStart > 1) return;
    // Unquoted array elements may hold digits only: [12,7] passes, while [1.5] stops at the dot
    // and [true] at the t.
    if (arrayStart && !jsonStart && valueStart <= 1)
      isError = !IsDigit(c);
    else if (jsonStart && !arrayStart && state != 1)
      isError = !IsLetter(c);
  }
}

bool JsonSplit::SetCharState(char c, CharState& cs) {
  switch (c) {
    case '{':
      // An open key or value makes the brace content, and it returns before CheckIsError can flag
      // it.
      if (!(cs.keyStart <= 0 && cs.valueStart <= 0)) return false;
      cs.CheckIsError(c);
      // Only an object that is a pair's value gets a level of its own. One inside an array is
      // scanned on the array's level, with jsonStart and arrayStart both set.
      if (cs.jsonStart && cs.state == 1) {
        cs.valueStart = 0;
        cs.childrenStart = true;
      } else {
        cs.state = 0;
      }
      cs.jsonStart = true;
      return true;
    case '}':
      // A bare value (1) may be ended by the brace, as in {"a":1}; inside quotes (2 or 3) the
      // brace is content.
      if (!(cs.keyStart <= 0 && cs.valueStart <= 1)) return false;
      cs.CheckIsError(c);
      if (cs.jsonStart) {
        cs.jsonStart = false;
        cs.valueStart = -1;
        cs.state = 0;
        cs.setDicValue = true;
      }
      return true;
    case '[':
      if (cs.jsonStart && !(cs.state == 1 && cs.valueStart <= 1)) return false;
      cs.CheckIsError(c);
      if (cs.jsonStart)
        cs.childrenStart = true;
      else
        cs.arrayStart = true;
      return true;
    case ']':
      // The first case closes an empty array or one ending in a quoted value or an object; the
      // second ends a bare number, as in [1].
      if (!((!cs.jsonStart && cs.keyStart <= 0 && cs.valueStart <= 0) ||
            (cs.keyStart == -1 && cs.valueStart == 1)))
        return false;
      cs.CheckIsError(c);
      cs.arrayStart = false;
      return true;
    case ':':
      cs.CheckIsError(c);
      if (!(cs.jsonStart && cs.keyStart <= 1 && cs.valueStart <= 1 && cs.state == 0)) return false;
      cs.keyStart = 0;
      cs.state = 1;
      return true;
    case ',':
      cs.CheckIsError(c);
      if (cs.jsonStart && cs.keyStart <= 1 && cs.valueStart <= 1 && cs.state == 1) {
        cs.state = 0;
        cs.valueStart = 0;
        cs.setDicValue = true;
        return true;
      }
      if (cs.arrayStart && !cs.jsonStart &&
          ((cs.state == -1 && cs.valueStart == -1) || (cs.state == 1 && cs.valueStart <= 1))) {
        cs.valueStart = 0;
        return true;
      }
      return false;
    case '"':
    case '\'': {
      cs.CheckIsError(c);
      if (!cs.jsonStart && !cs.arrayStart) return false;
      if (cs.arrayStart && !cs.jsonStart) cs.state = 1;
      const int quote = c == '"' ? 3 : 2;
      if (cs.state == 0) {
        cs.keyStart = cs.keyStart < 1 ? quote : -2;
        return true;
      }
      if (cs.state == 1) {
        if (cs.valueStart <= 0) {
          cs.valueStart = quote;
          return true;
        }
        // Only the kind of quote that opened a value closes it, so the apostrophe in "it's" is
        // content.
        if (cs.valueStart == quote) {
          if (cs.escapeChar) {
            cs.escapeChar = false;
            return false;  // an escaped quote is content
          }
          cs.valueStart = -2;
          return true;
        }
      }
      return false;
    }
    default:
      break;
  }
  // Spaces return before CheckIsError, so they are not flagged even outside an object or array.
  if (IsSpace(c)) return cs.jsonStart && cs.keyStart <= 0 && cs.valueStart <= 0;
  cs.CheckIsError(c);
  cs.escapeChar = c == '\\' ? !cs.escapeChar : false;
  if (cs.arrayStart && !cs.jsonStart) {
    cs.state = 1;
    if (cs.valueStart <= 0) cs.valueStart = 1;
  } else if (cs.jsonStart) {
    if (cs.keyStart <= 0 && cs.state <= 0)
      cs.keyStart = 1;
    else if (cs.valueStart <= 0 && cs.state == 1)
      cs.valueStart = 1;
  }
  return false;
}

bool JsonSplit::IsJson(std::string_view json) {
  int errIndex = 0;
  return IsJson(json, errIndex);
}

bool JsonSplit::IsJson(std::string_view json, int& errIndex) {
  errIndex = 0;
  if (json.size() < 2) return false;
  // One matching end is enough to go on to the scan. A refusal here leaves errIndex at 0, as does
  // unclosed text below, so 0 does not mean success.
  if (!(json.front() == '{' || json.back() == '}' || json.front() == '[' || json.back() == ']'))
    return false;
  CharState cs;
  const int n = static_cast<int>(json.size());
  for (int i = 0; i < n; ++i) {
    // In {"a":[1,2]} the bracket is at 5 and Measure returns 5, so i moves to 9 and the loop goes
    // on at the closing brace. Depth starts at 2 because this level is the first.
    if (SetCharState(json[static_cast<std::size_t>(i)], cs) && cs.childrenStart) {
      int err = 0;
      bool tooDeep = false;
      const int length = Measure(json.substr(static_cast<std::size_t>(i)), true, err, 2, tooDeep);
      cs.childrenStart = false;
      if (tooDeep || err > 0) {
        // The nested position counts from i; adding at least 1 keeps the result above 0.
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
      // Each level adds its own offset while unwinding, so errIndex ends up counted from the start
      // of the outermost text.
      if (tooDeep) {
        errIndex += i;
        return i;
      }
      i += std::max(length - 1, 0);
      cs.childrenStart = false;
      // The nested value is done, so a comma or closing brace after it must not meet an open
      // value.
      cs.valueStart = 0;
    } else if (!consumed && !cs.jsonStart && !cs.arrayStart) {
      return n - 1;
    }
    if (breakOnErr && cs.isError) {
      errIndex = i;
      return i;
    }
    // Both flags are clear once the outermost bracket has closed, and i + 1 counts that bracket
    // too.
    if (!cs.jsonStart && !cs.arrayStart) return i + 1;
  }
  return n - 1;
}
