#pragma once
// The JSON reader: parses a text into a tree, indexes objects by key and
// reads a node as a string or an int. Reads are strict: a missing key, a
// node of another type (an int where a string is asked for, a float or an
// out-of-range number where an int is asked for) or a text that does not
// parse throws JsonReadError. A reply handler lets the error end its
// handling, so what it applied before the failing read stays applied.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One node of a parsed tree; copies share the tree.
class JsonValue {
 public:
  // Throws JsonReadError when text is not JSON.
  static JsonValue Parse(std::string_view text);

  // The member under key; throws unless this is an object holding key.
  JsonValue operator[](std::string_view key) const;
  // True when this is an object holding key.
  bool Has(std::string_view key) const;
  bool IsNull() const;
  bool IsString() const;
  bool IsObject() const;
  bool IsArray() const;
  // The keys of an object, each once, in byte order; throws unless this is
  // an object.
  std::vector<std::string> Keys() const;
  // The number of elements; throws unless this is an array.
  std::size_t size() const;
  // The element at index; throws unless this is an array that long.
  JsonValue at(std::size_t index) const;
  // Throws unless this node is a string (of at most max_bytes).
  std::string AsString() const;
  std::string AsString(std::size_t max_bytes) const;
  // Throws unless this node is true or false.
  bool AsBool() const;
  // Throws unless this node is an integer that fits an int.
  int AsInt() const;
  // Where this node sits in the tree ("" for the root, else "/key/key").
  const std::string& path() const { return path_; }

 private:
  struct Tree;
  JsonValue(std::shared_ptr<const Tree> tree, const void* node, std::string path)
      : tree_(std::move(tree)), node_(node), path_(std::move(path)) {}

  std::shared_ptr<const Tree> tree_;
  const void* node_ = nullptr;  // a node inside *tree_
  std::string path_;
};

}  // namespace rw
