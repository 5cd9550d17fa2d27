#pragma once
// The checks both JSON readers (platform/json.h, platform/assets.h) put
// between RapidJSON's reader and its tree: a bound on how deep objects and
// lists nest, and strings that must be UTF-8 (checked here, not by
// RapidJSON: its check takes a call per character, and lets a lone low
// surrogate written as an escape, \udc00, through as the bytes ED B0 80).
// Internal to platform/: the game never sees RapidJSON.

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <rapidjson/document.h>

namespace rw {

// Forwards a reader's events to the tree (GenericDocument::Populate's
// handler), refusing a string with an escaped lone surrogate and nesting
// deeper than max_depth (0: any depth).
struct CheckedJsonEvents {
  rapidjson::Document& tree;
  int max_depth = 0;
  int depth = 0;
  bool too_deep = false;
  bool bad_text = false;

  bool Text(const char* s, rapidjson::SizeType n) {
    if (!IsUtf8(reinterpret_cast<const unsigned char*>(s), n)) bad_text = true;
    return !bad_text;
  }
  // Strict UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing past
  // U+10FFFF). Most texts are ASCII: eight bytes a step until one is not.
  static bool IsUtf8(const unsigned char* p, std::size_t n) {
    const unsigned char* const end = p + n;
    for (std::uint64_t w = 0; end - p >= 8; p += 8) {
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080u) break;
    }
    while (p < end) {
      const unsigned c = *p++;
      if (c < 0x80) continue;
      // The bytes that follow, and the range of the first of them.
      int tail = 0;
      unsigned low = 0x80, high = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        tail = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        tail = 2;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
      } else if (c >= 0xF0 && c <= 0xF4) {
        tail = 3;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
      } else {
        return false;
      }
      if (end - p < tail || *p < low || *p > high) return false;
      for (int i = 1; i < tail; ++i)
        if ((p[i] & 0xC0) != 0x80) return false;
      p += tail;
    }
    return true;
  }
  bool Open() {
    if (max_depth == 0 || ++depth <= max_depth) return true;
    too_deep = true;
    return false;
  }
  bool Null() { return tree.Null(); }
  bool Bool(bool b) { return tree.Bool(b); }
  bool Int(int i) { return tree.Int(i); }
  bool Uint(unsigned u) { return tree.Uint(u); }
  bool Int64(std::int64_t i) { return tree.Int64(i); }
  bool Uint64(std::uint64_t u) { return tree.Uint64(u); }
  bool Double(double d) { return tree.Double(d); }
  // With kParseNumbersAsStringsFlag: the number's text, read here exactly
  // (RapidJSON 1.1's exact reading of a number such as 0e-40, whose digits
  // are all zero, goes through __builtin_clzll(0), whose result is
  // undefined). Integers of 64 bits stay integers (so -0 is 0).
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    double d = 0;
    if (ReadInteger(s, n)) return true;
    if (!ReadDecimal(s, n, d)) return false;
    return tree.Double(d);
  }
  bool ReadInteger(const char* s, rapidjson::SizeType n) {
    if (std::find_if(s, s + n, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) != s + n)
      return false;
    if (s[0] == '-') {
      std::int64_t v = 0;
      const auto r = std::from_chars(s, s + n, v);
      return r.ec == std::errc() && r.ptr == s + n && tree.Int64(v);
    }
    std::uint64_t v = 0;
    const auto r = std::from_chars(s, s + n, v);
    return r.ec == std::errc() && r.ptr == s + n && tree.Uint64(v);
  }
  // A JSON number as the nearest double; false when it does not fit one.
  static bool ReadDecimal(const char* s, std::size_t n, double& d) {
    // Up to 15 digits and a power of ten up to 10^22, both exact in a
    // double: one correctly rounded multiplication or division.
    std::uint64_t digits = 0;
    int count = 0, scale = 0;
    std::size_t i = s[0] == '-' ? 1 : 0;
    bool exact = true;
    for (bool point = false; i < n && s[i] != 'e' && s[i] != 'E'; ++i) {
      if (s[i] == '.') {
        point = true;
        continue;
      }
      if (count > 0 || s[i] != '0') ++count;
      if (count > 15) exact = false;
      digits = digits * 10 + static_cast<std::uint64_t>(s[i] - '0');
      if (point) --scale;
    }
    if (exact && i < n) {  // the exponent
      int exponent = 0;
      const auto r = std::from_chars(s + i + 1 + (s[i + 1] == '+'), s + n, exponent);
      exact = r.ec == std::errc() && r.ptr == s + n;
      scale += exponent;
    }
    static constexpr double kTens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exact && scale >= -22 && scale <= 22) {
      d = scale >= 0 ? static_cast<double>(digits) * kTens[scale]
                     : static_cast<double>(digits) / kTens[-scale];
      if (s[0] == '-') d = -d;
      return true;
    }
    // Otherwise the C library's strtod, which rounds correctly, with the
    // locale's decimal point.
    std::string text(s, n);
    const char point = *std::localeconv()->decimal_point;
    std::replace(text.begin(), text.end(), '.', point);
    d = std::strtod(text.c_str(), nullptr);
    return std::isfinite(d);
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    return Text(s, n) && tree.String(s, n, copy);
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    return Text(s, n) && tree.Key(s, n, copy);
  }
  bool StartObject() { return Open() && tree.StartObject(); }
  bool EndObject(rapidjson::SizeType n) {
    --depth;
    return tree.EndObject(n);
  }
  bool StartArray() { return Open() && tree.StartArray(); }
  bool EndArray(rapidjson::SizeType n) {
    --depth;
    return tree.EndArray(n);
  }
};

// The member of object under key: the last one when the key repeats, as
// a reader that keeps one value a key would give it.
inline const rapidjson::Value* LastMember(const rapidjson::Value& object, const char* key,
                                          std::size_t size) {
  for (auto m = object.MemberEnd(); m != object.MemberBegin();) {
    --m;
    if (m->name.GetStringLength() != size) continue;
    if (size == 0 ||
        (m->name.GetString()[0] == key[0] && std::memcmp(m->name.GetString(), key, size) == 0))
      return &m->value;
  }
  return nullptr;
}

}  // namespace rw
