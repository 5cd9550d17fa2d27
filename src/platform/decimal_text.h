#pragma once
// Where the decimal number at the start of a text ends, as the C library's
// strtod reads one: an optional sign, digits with an optional point (at
// least one digit), an optional exponent (e or E, an optional sign,
// digits), or inf, infinity or nan (any case; nan may be followed by
// "(chars)"). Hexadecimal numbers are not read: "0x1p3" ends after its "0".
// The browser build's strtod (platform/web/web_number.cpp) hands the span
// to the browser's own exact reading.

namespace rw {

struct DecimalText {
  const char* end = nullptr;  // nullptr: no number
  enum Kind { kNumber, kInfinity, kNan } kind = kNumber;
  bool negative = false;
};

namespace decimal_text {
inline bool Digit(char c) {
  return c >= '0' && c <= '9';
}
inline bool StartsWithWord(const char* s, const char* word) {
  for (; *word; ++s, ++word) {
    const char c = (*s >= 'A' && *s <= 'Z') ? static_cast<char>(*s - 'A' + 'a') : *s;
    if (c != *word) return false;
  }
  return true;
}
}  // namespace decimal_text

// `s` starts at the number (the caller skips the leading spaces).
inline DecimalText ScanDecimalText(const char* s) {
  using decimal_text::Digit;
  using decimal_text::StartsWithWord;
  DecimalText out;
  const char* p = s;
  if (*p == '+' || *p == '-') out.negative = *p++ == '-';
  if (StartsWithWord(p, "inf")) {
    out.kind = DecimalText::kInfinity;
    out.end = p + (StartsWithWord(p, "infinity") ? 8 : 3);
    return out;
  }
  if (StartsWithWord(p, "nan")) {
    out.kind = DecimalText::kNan;
    p += 3;
    if (*p == '(') {
      const char* q = p + 1;
      while (Digit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_') ++q;
      if (*q == ')') p = q + 1;
    }
    out.end = p;
    return out;
  }
  bool digits = false;
  while (Digit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (Digit(*p)) ++p, digits = true;
  }
  if (!digits) return out;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (Digit(*q)) {
      while (Digit(*q)) ++q;
      p = q;
    }
  }
  out.end = p;
  return out;
}

}  // namespace rw
