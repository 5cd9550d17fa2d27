#include "platform/asset_parse.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/assets.h"

namespace rw {
namespace {

// What a byte is to the parse: one look-up instead of four comparisons
// for the bytes it meets most, white space and plain string characters.
enum ByteClass : std::uint8_t { kSpace = 1, kPlain = 2 };
struct ByteClasses {
  std::uint8_t of[256];
};
constexpr ByteClasses MakeByteClasses() {
  ByteClasses c{};
  for (int b = 0x20; b < 0x80; ++b)
    if (b != '"' && b != '\\') c.of[b] = kPlain;
  for (const char b : {' ', '\n', '\r', '\t'}) c.of[static_cast<unsigned char>(b)] |= kSpace;
  return c;
}
constexpr ByteClasses kByteClasses = MakeByteClasses();

// One parse; the parser keeps its own stack of open objects and lists.
class TreeParser {
 public:
  // Parses the size bytes at chars, which it may overwrite.
  TreeParser(char* chars, std::size_t size, std::vector<AssetValue>& values)
      : p_(reinterpret_cast<unsigned char*>(chars)), end_(p_ + size), chars_(p_), values_(values) {}

  // On Ok, the root is the last of the values.
  ParseResult Parse() {
    if (p_ != end_ && *p_ == 0xEF) {
      if (end_ - p_ < 3 || p_[1] != 0xBB || p_[2] != 0xBF) return ParseResult::NotJson;
      p_ += 3;
    }
    Span key{0, 0};  // of the value read next
    for (;;) {
      if (!SkipSpace() || p_ == end_) return ParseResult::NotJson;
      AssetValue v{};
      v.key = key;
      switch (*p_) {
        case '{':
        case '[': {
          const bool object = *p_++ == '{';
          if (open_.size() == static_cast<std::size_t>(kMaxAssetDepth)) return ParseResult::TooDeep;
          open_.push_back({static_cast<std::uint32_t>(pending_.size()), key, object});
          if (!SkipSpace() || p_ == end_) return ParseResult::NotJson;
          if (*p_ == (object ? '}' : ']')) {
            ++p_;
            Close();
            break;
          }
          key = {0, 0};
          if (object && !Key(key)) return ParseResult::NotJson;
          continue;
        }
        case '"':
          v.kind = ValueKind::String;
          if (!String(v.span)) return ParseResult::NotJson;
          pending_.push_back(v);
          break;
        case 't':
        case 'f':
        case 'n':
          if (!Literal(v.kind)) return ParseResult::NotJson;
          pending_.push_back(v);
          break;
        default:
          v.kind = ValueKind::Number;
          if (!Number(v.number)) return ParseResult::NotJson;
          pending_.push_back(v);
          break;
      }
      // After a value: separators and the ends of objects and lists.
      for (;;) {
        if (!SkipSpace()) return ParseResult::NotJson;
        if (open_.empty()) {
          if (p_ != end_ && *p_ != 0) return ParseResult::NotJson;
          values_.push_back(pending_.back());
          // The scan reads on past a NUL that ends the text for the parse.
          return p_ == end_ && !scan_first_ ? ParseResult::Ok : ParseResult::ScanFirst;
        }
        if (p_ == end_) return ParseResult::NotJson;
        const Open& o = open_.back();
        if (*p_ == ',') {
          ++p_;
          if (o.object && !Key(key)) return ParseResult::NotJson;
          break;
        }
        if (*p_ != (o.object ? '}' : ']')) return ParseResult::NotJson;
        ++p_;
        Close();
      }
    }
  }

 private:
  struct Open {
    std::uint32_t first;  // its first member in pending_
    Span key;
    bool object;
  };

  // Moves the members of the innermost open object or list to the values,
  // side by side, and leaves the container itself pending in their place.
  void Close() {
    const Open o = open_.back();
    open_.pop_back();
    AssetValue c{};
    c.kind = o.object ? ValueKind::Object : ValueKind::Array;
    c.key = o.key;
    c.span = {static_cast<std::uint32_t>(values_.size()),
              static_cast<std::uint32_t>(pending_.size() - o.first)};
    values_.insert(values_.end(), pending_.begin() + o.first, pending_.end());
    pending_.resize(o.first);
    pending_.push_back(c);
  }

  static bool IsSpace(unsigned char c) { return kByteClasses.of[c] & kSpace; }
  static bool IsPlain(unsigned char c) { return kByteClasses.of[c] & kPlain; }

  // White space and comments; false on a comment that is not one.
  bool SkipSpace() {
    for (;;) {
      while (p_ != end_ && IsSpace(*p_)) ++p_;
      if (p_ == end_ || *p_ != '/') return true;
      if (++p_ == end_) return false;
      if (*p_ == '/') {
        while (++p_ != end_ && *p_ != '\n' && *p_ != '\r' && *p_ != 0) {
        }
        // The scan ends a line comment at a line feed only.
        if (p_ != end_ && (*p_ == 0 || (*p_ == '\r' && (end_ - p_ < 2 || p_[1] != '\n'))))
          scan_first_ = true;
        if (p_ != end_) ++p_;
      } else if (*p_ == '*') {
        for (++p_;; ++p_) {
          if (p_ == end_ || *p_ == 0) return false;
          if (*p_ == '*' && end_ - p_ > 1 && p_[1] == '/') break;
        }
        p_ += 2;
      } else {
        return false;
      }
    }
  }

  // A member's key and its colon.
  bool Key(Span& key) {
    if (!SkipSpace() || p_ == end_ || *p_ != '"' || !String(key) || !SkipSpace()) return false;
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
  }

  bool Literal(ValueKind& kind) {
    const auto is = [this](const char* word, std::size_t n) {
      if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
      p_ += n;
      return true;
    };
    if (is("true", 4)) {
      kind = ValueKind::True;
    } else if (is("false", 5)) {
      kind = ValueKind::False;
    } else if (is("null", 4)) {
      kind = ValueKind::Null;
    } else {
      return false;
    }
    return true;
  }

  // The four hex digits at q as a number, or -1.
  int Hex4(const unsigned char* q) const {
    if (end_ - q < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = HexDigit(static_cast<char>(q[i]));
      if (d < 0) return -1;
      v = v * 16 + d;
    }
    return v;
  }

  void PutCodePoint(std::uint32_t c) {
    if (c < 0x80) {
      *out_++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *out_++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *out_++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out_++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *out_++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *out_++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      *out_++ = static_cast<unsigned char>(0xF0 | (c >> 18));
      *out_++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      *out_++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *out_++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }

  // An escape after the backslash at p_: false when it is not one.
  bool Escape() {
    if (end_ - p_ < 2) return false;
    const unsigned char c = p_[1];
    p_ += 2;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        *out_++ = c;
        return true;
      case 'b':
        *out_++ = '\b';
        return true;
      case 'f':
        *out_++ = '\f';
        return true;
      case 'n':
        *out_++ = '\n';
        return true;
      case 'r':
        *out_++ = '\r';
        return true;
      case 't':
        *out_++ = '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    const int high = Hex4(p_);
    if (high < 0) return false;
    p_ += 4;
    if (high >= 0xDC00 && high <= 0xDFFF) return false;
    if (high < 0xD800 || high > 0xDBFF) {
      PutCodePoint(static_cast<std::uint32_t>(high));
      return true;
    }
    // A high surrogate: a low one must follow.
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
    const int low = Hex4(p_ + 2);
    if (low < 0xDC00 || low > 0xDFFF) return false;
    p_ += 6;
    PutCodePoint(0x10000u + ((static_cast<std::uint32_t>(high) - 0xD800u) << 10) +
                 (static_cast<std::uint32_t>(low) - 0xDC00u));
    return true;
  }

  // One UTF-8 sequence of two to four bytes at p_, as RFC 3629 allows them
  // (no overlong forms, no surrogates, nothing past U+10FFFF).
  bool Utf8() {
    const unsigned char c = *p_;
    int more;
    unsigned char lo = 0x80, hi = 0xBF;  // of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c == 0xE0) {
      more = 2, lo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
      more = 2;
    } else if (c == 0xED) {
      more = 2, hi = 0x9F;
    } else if (c == 0xF0) {
      more = 3, lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
      more = 3;
    } else if (c == 0xF4) {
      more = 3, hi = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ <= more || p_[1] < lo || p_[1] > hi) return false;
    for (int i = 2; i <= more; ++i)
      if (p_[i] < 0x80 || p_[i] > 0xBF) return false;
    for (int i = 0; i <= more; ++i) *out_++ = p_[i];
    p_ += more + 1;
    return true;
  }

  // The string starting at the quote at p_. Most strings are printable
  // ASCII and stay where they are; from the first escape or UTF-8 byte on,
  // the rest is written unescaped behind the reading position.
  bool String(Span& span) {
    unsigned char* const start = ++p_;
    while (p_ != end_ && IsPlain(*p_)) ++p_;
    out_ = p_;
    for (;;) {
      if (p_ == end_) return false;
      if (*p_ == '"') break;
      if (*p_ == '\\') {
        if (!Escape()) return false;
      } else if (*p_ < 0x20 || !Utf8()) {
        return false;
      }
      while (p_ != end_ && IsPlain(*p_)) *out_++ = *p_++;
    }
    ++p_;
    span = {static_cast<std::uint32_t>(start - chars_), static_cast<std::uint32_t>(out_ - start)};
    return true;
  }

  // A number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?. One without a
  // fraction or exponent is an integer, and -0 is 0 then; a double that is
  // exact in both digits and power of ten is read with one multiplication
  // or division (so rounded correctly), any other by strtod.
  bool Number(double& value) {
    const unsigned char* const start = p_;
    const auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (!digit()) return false;
    std::uint64_t mantissa = 0;
    int significant = 0;        // digits in mantissa, leading zeros not counted
    std::int64_t exponent = 0;  // of ten, applied to mantissa
    const auto take = [&] {
      const int d = *p_++ - '0';
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
        if (mantissa) ++significant;
      } else {
        significant = 20;  // more than a mantissa holds: strtod reads it
      }
    };
    if (*p_ == '0') {
      ++p_;
    } else {
      while (digit()) take();
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (!digit()) return false;
      while (digit()) {
        take();
        --exponent;
      }
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      bool down = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) down = *p_++ == '-';
      if (!digit()) return false;
      // Held below a bound larger than any count of fraction digits, so
      // that a long fraction never brings a huge exponent into range.
      std::int64_t e = 0;
      while (digit()) e = std::min<std::int64_t>(e * 10 + (*p_++ - '0'), std::int64_t{1} << 40);
      exponent += down ? -e : e;
    }
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significant <= 19 && (integer || mantissa <= (std::uint64_t{1} << 53)) && exponent >= -22 &&
        exponent <= 22) {
      value = static_cast<double>(mantissa);
      value = exponent < 0 ? value / kTens[-exponent] : value * kTens[exponent];
      if (negative && (mantissa || !integer)) value = -value;
    } else {
      // strtod reads the locale's decimal point.
      std::string token(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
      const char point = *std::localeconv()->decimal_point;
      if (point != '.') std::replace(token.begin(), token.end(), '.', point);
      value = std::strtod(token.c_str(), nullptr);
    }
    return std::isfinite(value);
  }

  unsigned char* p_;
  unsigned char* const end_;
  unsigned char* const chars_;
  unsigned char* out_ = nullptr;  // where a string's unescaped bytes go
  bool scan_first_ = false;
  std::vector<AssetValue>& values_;
  std::vector<AssetValue> pending_;  // the members of the open objects and lists
  std::vector<Open> open_;
};

}  // namespace

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

ParseResult ParseAssetText(char* chars, std::size_t size, std::vector<AssetValue>& values) {
  return TreeParser(chars, size, values).Parse();
}

int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 1;
    }
  }
  return deepest;
}

}  // namespace rw
