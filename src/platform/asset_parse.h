#pragma once
// The JSON of an asset file parsed into one array of values, built in one
// pass and never changed: a reader's lookup is a scan of a few members, and
// a document is freed with three blocks whatever its size. Strings and keys
// point into the parsed copy of the file text, unescaped in place where
// they hold escapes (the unescaped form is never longer). AssetNode
// (platform/assets.h) is the readers' view of it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rw {

enum class ValueKind : std::uint8_t { Null, False, True, Number, String, Array, Object };

// A run of the text's characters (a string or a key) or of the values (the
// members of an object or the items of a list, in file order).
struct Span {
  std::uint32_t at;
  std::uint32_t size;
};

struct AssetValue {
  ValueKind kind;
  Span key;  // a member's own key; empty for list items and the root
  union {
    Span span;  // String: characters; Array, Object: values
    double number;
  };
};

// What the parse of a text found. ScanFirst: a text the parse accepts, in
// which the bracket scan (NestingDepth) may count another depth than the
// parse did, so it has to be asked.
enum class ParseResult { Ok, ScanFirst, NotJson, TooDeep };

// Parses JSON as the asset files are written: RFC 8259 plus comments
// (// to the end of a line, /* */), a UTF-8 byte order mark at the start,
// and nothing after the value but white space, comments or a NUL byte.
// Strings must be valid UTF-8 without control characters; a repeated key
// keeps every value, and a lookup finds the last one. A number that does
// not fit a double (1e400) refuses the text. Objects and lists nest at most
// kMaxAssetDepth deep. Parses the size bytes at chars, which it may
// overwrite (strings unescaped in place), into values; on Ok the root is
// the last of them.
ParseResult ParseAssetText(char* chars, std::size_t size, std::vector<AssetValue>& values);

// How deep objects and lists nest, past strings and comments; a text that
// is not JSON may give any answer here, the parse then says what is wrong.
// Asked only when the parse cannot answer for it: on a text the parse
// refuses, or one that the two read differently (a line comment ends at a
// line feed here, at a carriage return or a NUL for the parse, which also
// stops at a NUL after the value). The parse bounds the nesting it finds.
int NestingDepth(std::string_view text);

// The value of a hex digit (either case), or -1: for \u escapes and the
// "#rrggbb" colours of asset files.
int HexDigit(char c);

}  // namespace rw
