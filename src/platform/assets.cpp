#include "platform/assets.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/engine.h"
#include "platform/files.h"

namespace rw {

// The tree of a parsed asset file is one array of values, built in one
// pass and never changed: a reader's lookup is a scan of a few members, and
// a document is freed with three blocks whatever its size. Strings and keys
// point into the document's copy of the file text, unescaped in place where
// they hold escapes (the unescaped form is never longer).
namespace {

enum class ValueKind : std::uint8_t { Null, False, True, Number, String, Array, Object };

// A run of the document's characters (a string or a key) or of its values
// (the members of an object or the items of a list, in file order).
struct Span {
  std::uint32_t at;
  std::uint32_t size;
};

}  // namespace

struct AssetValue {
  ValueKind kind;
  Span key;  // a member's own key; empty for list items and the root
  union {
    Span span;  // String: characters; Array, Object: values
    double number;
  };
};

namespace {

// What the parse of a text found. ScanFirst: a text the parse accepts, in
// which the bracket scan (NestingDepth below) may count another depth than
// the parse did, so it has to be asked.
enum class ParseResult { Ok, ScanFirst, NotJson, TooDeep };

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

// Parses JSON as the asset files are written: RFC 8259 plus comments
// (// to the end of a line, /* */), a UTF-8 byte order mark at the start,
// and nothing after the value but white space, comments or a NUL byte.
// Strings must be valid UTF-8 without control characters; a repeated key
// keeps every value, and a lookup finds the last one. A number that does
// not fit a double (1e400) refuses the text. The parse keeps its own stack
// of open objects and lists, bounded by kMaxAssetDepth.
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
      const unsigned char c = q[i];
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return -1;
      }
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

class AssetDocument : public std::enable_shared_from_this<AssetDocument> {
 public:
  explicit AssetDocument(std::string file) : file_(std::move(file)) {}
  ParseResult Parse(std::string_view text) {
    chars_.reset(new char[text.size() + 1]);
    std::memcpy(chars_.get(), text.data(), text.size());
    return TreeParser(chars_.get(), text.size(), values_).Parse();
  }
  AssetNode Root() const { return AssetNode(shared_from_this(), &root(), nullptr, ""); }
  const AssetValue& root() const { return values_.back(); }
  const std::string& file() const { return file_; }
  std::string_view Chars(Span s) const { return {chars_.get() + s.at, s.size}; }
  const AssetValue* Members(const AssetValue& v) const { return values_.data() + v.span.at; }

 private:
  std::string file_;
  std::unique_ptr<char[]> chars_;
  std::vector<AssetValue> values_;
};

namespace {

std::string& Dir() {
  static std::string dir = ROPEWICK_ASSETS_DIR;
  return dir;
}

const AssetValue& V(const void* v) {
  return *static_cast<const AssetValue*>(v);
}

bool IsContainer(const AssetValue& v) {
  return v.kind == ValueKind::Array || v.kind == ValueKind::Object;
}

const char* TypeName(const AssetValue& v) {
  switch (v.kind) {
    case ValueKind::Null:
      return "null";
    case ValueKind::Object:
      return "an object";
    case ValueKind::Array:
      return "an array";
    case ValueKind::String:
      return "a string";
    case ValueKind::True:
    case ValueKind::False:
      return "a boolean";
    case ValueKind::Number:
      return "a number";
  }
  return "an unknown value";
}

// How deep objects and lists nest, past strings and comments; a text that
// is not JSON may give any answer here, the parse then says what is wrong.
// Asked only when the parse cannot answer for it: on a text the parse
// refuses, or one that the two read differently (a line comment ends at a
// line feed here, at a carriage return or a NUL for the parse, which also
// stops at a NUL after the value). The parse bounds the nesting it finds.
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

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The member of object under key: the last one when the key repeats.
const AssetValue* FindMember(const AssetDocument& doc, const AssetValue& object,
                             std::string_view key) {
  const AssetValue* members = doc.Members(object);
  for (std::uint32_t i = object.span.size; i-- > 0;) {
    const Span k = members[i].key;
    if (k.size != key.size()) continue;
    const std::string_view chars = doc.Chars(k);
    if (k.size == 0 || (chars[0] == key[0] && chars == key)) return &members[i];
  }
  return nullptr;
}

}  // namespace

void SetAssetsDir(std::string dir) {
  Dir() = std::move(dir);
}
const std::string& AssetsDir() {
  return Dir();
}

bool AssetNode::IsNull() const {
  return !value_ || V(value_).kind == ValueKind::Null;
}
bool AssetNode::IsObject() const {
  return value_ && V(value_).kind == ValueKind::Object;
}
bool AssetNode::IsArray() const {
  return value_ && V(value_).kind == ValueKind::Array;
}
bool AssetNode::Has(std::string_view key) const {
  return IsObject() && FindMember(*doc_, V(value_), key);
}

namespace {

// Appends the path from node down to target; false when target is not in it.
bool PathTo(const AssetDocument& doc, const AssetValue& node, const void* target,
            std::string& path) {
  if (&node == target) return true;
  if (!IsContainer(node)) return false;
  const std::size_t length = path.size();
  const AssetValue* members = doc.Members(node);
  for (std::uint32_t i = 0; i < node.span.size; ++i) {
    if (node.kind == ValueKind::Object) {
      path += '.';
      path += doc.Chars(members[i].key);
    } else {
      path += "[" + std::to_string(i) + "]";
    }
    if (PathTo(doc, members[i], target, path)) return true;
    path.resize(length);
  }
  return false;
}

}  // namespace

std::string AssetNode::path() const {
  if (!doc_) return "";
  std::string path = "root";
  const void* at = value_ ? value_ : parent_;
  if (!PathTo(*doc_, doc_->root(), at, path)) return "";
  if (!value_) path += "." + missing_key_;
  return path;
}

const std::string& AssetNode::file() const {
  static const std::string kNone = "(no file)";
  return doc_ ? doc_->file() : kNone;
}

void AssetNode::Fail(const std::string& problem) const {
  throw AssetError(file(), path() + ": " + problem);
}

AssetNode AssetNode::operator[](std::string_view key) const {
  if (!IsObject()) Fail("expected an object");
  const AssetValue* member = FindMember(*doc_, V(value_), key);
  if (!member) return AssetNode(doc_, nullptr, value_, key);
  return AssetNode(doc_, member, nullptr, "");
}

std::size_t AssetNode::size() const {
  return IsArray() ? V(value_).span.size : 0;
}

AssetNode AssetNode::at(std::size_t i) const {
  if (i >= size()) Fail("index " + std::to_string(i) + " out of range");
  return AssetNode(doc_, doc_->Members(V(value_)) + i, nullptr, "");
}

std::vector<std::string> AssetNode::Keys() const {
  std::vector<std::string> keys;
  if (!IsObject()) return keys;
  const AssetValue& object = V(value_);
  std::vector<std::string_view> views;
  views.reserve(object.span.size);
  const AssetValue* members = doc_->Members(object);
  for (std::uint32_t i = 0; i < object.span.size; ++i) views.push_back(doc_->Chars(members[i].key));
  // In byte order, each key once, as a sorted map of the members would give them.
  std::sort(views.begin(), views.end());
  views.erase(std::unique(views.begin(), views.end()), views.end());
  keys.assign(views.begin(), views.end());
  return keys;
}

float AssetNode::AsFloat() const {
  if (!value_ || V(value_).kind != ValueKind::Number)
    Fail(std::string("expected a number, found ") + (value_ ? TypeName(V(value_)) : "nothing"));
  const double d = V(value_).number;
  if (!std::isfinite(d) || d > 1e9 || d < -1e9) Fail("number out of range");
  return static_cast<float>(d);
}

std::string AssetNode::AsString() const {
  if (!value_ || V(value_).kind != ValueKind::String)
    Fail(std::string("expected a string, found ") + (value_ ? TypeName(V(value_)) : "nothing"));
  return std::string(doc_->Chars(V(value_).span));
}

Vec2 AssetNode::AsPoint() const {
  if (!IsArray() || size() != 2) Fail("expected [x, y]");
  return {at(0).AsFloat(), at(1).AsFloat()};
}

int AssetNode::AsInt() const {
  const float f = AsFloat();
  if (f != static_cast<float>(static_cast<int>(f))) Fail("expected a whole number");
  return static_cast<int>(f);
}

bool AssetNode::AsBool() const {
  if (!value_ || (V(value_).kind != ValueKind::True && V(value_).kind != ValueKind::False))
    Fail(std::string("expected true or false, found ") +
         (value_ ? TypeName(V(value_)) : "nothing"));
  return V(value_).kind == ValueKind::True;
}

Color AssetNode::AsColor() const {
  if (value_ && V(value_).kind == ValueKind::String) {
    const std::string s = AsString();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
      if (hi < 0 || lo < 0) Fail("bad hex digit in colour");
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (!IsArray() || (size() != 3 && size() != 4)) Fail("expected a colour [r, g, b, a]");
  Color c{at(0).AsFloat(), at(1).AsFloat(), at(2).AsFloat(), size() == 4 ? at(3).AsFloat() : 1.0f};
  return c;
}

template <class T>
T AssetNode::ValueOr(std::string_view key, T fallback, T (AssetNode::*as)() const) const {
  const AssetNode n = (*this)[key];
  return n.IsNull() ? fallback : (n.*as)();
}

float AssetNode::Float(std::string_view key, float fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsFloat);
}

int AssetNode::Int(std::string_view key, int fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsInt);
}

bool AssetNode::Bool(std::string_view key, bool fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsBool);
}

std::string AssetNode::String(std::string_view key, std::string_view fallback) const {
  const AssetNode n = (*this)[key];
  return n.IsNull() ? std::string(fallback) : n.AsString();
}

Vec2 AssetNode::Point(std::string_view key, Vec2 fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsPoint);
}

Color AssetNode::ColorOf(std::string_view key, Color fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsColor);
}

std::vector<std::string> AssetNode::Strings(std::string_view key) const {
  std::vector<std::string> out;
  AssetNode n = (*this)[key];
  if (n.IsNull()) return out;
  if (!n.IsArray()) n.Fail("expected a list of strings");
  for (std::size_t i = 0; i < n.size(); ++i) out.push_back(n.at(i).AsString());
  return out;
}

float AssetNode::RequireFloat(std::string_view key) const {
  AssetNode n = (*this)[key];
  if (n.IsNull()) n.Fail("missing");
  return n.AsFloat();
}

int AssetNode::RequireInt(std::string_view key) const {
  if (!Has(key)) (*this)[key].Fail("missing");
  return Int(key, 0);
}

std::string AssetNode::RequireString(std::string_view key) const {
  AssetNode n = (*this)[key];
  if (n.IsNull()) n.Fail("missing");
  return n.AsString();
}

Vec2 AssetNode::RequirePoint(std::string_view key) const {
  AssetNode n = (*this)[key];
  if (n.IsNull()) n.Fail("missing");
  return n.AsPoint();
}

AssetNode AssetNode::RequireObject(std::string_view key) const {
  AssetNode n = (*this)[key];
  if (!n.IsObject()) n.Fail("expected an object");
  return n;
}

AssetNode AssetNode::RequireArray(std::string_view key) const {
  AssetNode n = (*this)[key];
  if (!n.IsArray()) n.Fail("expected a list");
  return n;
}

AssetNode ParseAsset(const std::string& file_name, const std::string& text) {
  // The tree counts its characters and values in 32 bits.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max())
    throw AssetError(file_name, "is larger than 4 GiB");
  auto doc = std::make_shared<AssetDocument>(file_name);
  const ParseResult result = doc->Parse(text);
  // The readers of a description walk it by recursion; a bound on the
  // nesting keeps a hostile file from exhausting the stack. The parser
  // itself keeps its own stack on the heap. A text nested too deep by the
  // bracket scan is refused for that before anything the parse finds.
  if (result == ParseResult::TooDeep ||
      (result != ParseResult::Ok && NestingDepth(text) > kMaxAssetDepth))
    throw AssetError(file_name, "nests deeper than " + std::to_string(kMaxAssetDepth) + " levels");
  if (result == ParseResult::NotJson) throw AssetError(file_name, "not valid JSON");
  if (doc->root().kind != ValueKind::Object)
    throw AssetError(file_name, "the file must hold one JSON object");
  return doc->Root();
}

AssetNode LoadAsset(const std::string& relative_path) {
  const std::string full = AssetsDir() + "/" + relative_path;
  const CappedRead read = ReadFileCapped(full, kMaxAssetBytes);
  if (read.problem == CappedRead::Problem::Unreadable)
    throw AssetError(full, "cannot be read (missing?)");
  if (read.problem != CappedRead::Problem::None) throw AssetError(full, read.Why(kMaxAssetBytes));
  return ParseAsset(full, read.text);
}

namespace {

// Reads every value of the description as BuildTree would; creates the
// objects only when create is set, so a check and a build see the same
// problems.
GameObject* BuildOrCheck(Engine& engine, const AssetNode& node, GameObject* parent, bool create) {
  if (!node.IsObject()) node.Fail("expected an object describing a scene object");
  const std::string name = node.String("name", "node");
  const Vec2 p = node.Point("position", {});
  const float z = node.Float("z", 0);
  const float rotation = node.Float("rotation", 0);
  const Vec2 s = node.Point("scale", {1, 1});
  const bool active = node.Bool("active", true);
  GameObject* o = nullptr;
  if (create) {
    o = engine.CreateObject(name, parent);
    o->SetLocalPosition({p.x / 100.0f, -p.y / 100.0f, z});
    o->SetLocalRotation(-rotation);
    o->SetLocalScale({s.x, s.y, 1});
  }
  if (node.Has("sprite")) {
    const AssetNode sp = node.RequireObject("sprite");
    TextureId texture_id = 0;
    const std::string texture = sp.String("texture", "");
    if (!texture.empty()) {
      texture_id = engine.textures().Find(texture);
      if (texture_id == 0) sp["texture"].Fail("no texture named '" + texture + "'");
    }
    const auto [width, height] = engine.textures().UnitSize(texture_id);
    const Vec2 size = sp.Point("size", texture_id && width > 0 ? Vec2{static_cast<float>(width),
                                                                      static_cast<float>(height)}
                                                               : Vec2{100, 100});
    const Color color = sp.ColorOf("color", {1, 1, 1, 1});
    const std::string layer = sp.String("layer", "Default");
    const int order = sp.Int("order", 0);
    if (o) {
      SpriteRenderer& r = o->AddRenderer();
      r.texture = texture_id;
      r.size = {size.x / 100.0f, size.y / 100.0f};
      r.color = color;
      r.sorting_layer = layer;
      r.sorting_order = order;
    }
  }
  if (node.Has("collider")) {
    const AssetNode c = node.RequireObject("collider");
    const Vec2 offset = c.Point("offset", {});
    const Vec2 off{offset.x / 100.0f, -offset.y / 100.0f};
    Collider2D collider;
    if (c.Has("box")) {
      const Vec2 b = c.RequirePoint("box");
      if (b.x <= 0 || b.y <= 0) c["box"].Fail("box sizes must be positive");
      collider = {BoxShape{{b.x / 100.0f, b.y / 100.0f}, off}};
    } else if (c.Has("circle")) {
      const float radius = c.RequireFloat("circle");
      if (radius <= 0) c["circle"].Fail("radius must be positive");
      collider = {CircleShape{radius / 100.0f, off}};
    } else if (c.Has("polygon")) {
      const AssetNode pts = c.RequireArray("polygon");
      if (pts.size() < 3) pts.Fail("a polygon needs at least 3 points");
      PolygonShape poly;
      poly.offset = off;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec2 q = pts.at(i).AsPoint();
        poly.points.push_back({q.x / 100.0f, -q.y / 100.0f});
      }
      collider = {poly};
    } else {
      c.Fail("expected \"box\", \"circle\" or \"polygon\"");
    }
    if (o) o->AddCollider2D(collider);
  }
  if (node.Has("button_box")) {
    const Vec2 b = node.RequirePoint("button_box");
    if (b.x <= 0 || b.y <= 0) node["button_box"].Fail("box sizes must be positive");
    if (o) o->AddCollider3D({{b.x / 100.0f, b.y / 100.0f}, {}});
  }
  if (node.Has("children")) {
    const AssetNode children = node.RequireArray("children");
    for (std::size_t i = 0; i < children.size(); ++i)
      BuildOrCheck(engine, children.at(i), o, create);
  }
  if (o) o->SetActive(active);
  return o;
}

}  // namespace

GameObject* BuildTree(Engine& engine, const AssetNode& node, GameObject* parent) {
  return BuildOrCheck(engine, node, parent, true);
}

void CheckTree(Engine& engine, const AssetNode& node) {
  BuildOrCheck(engine, node, nullptr, false);
}

}  // namespace rw
