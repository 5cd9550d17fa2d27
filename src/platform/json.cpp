/*
 * Wraps an nlohmann tree in handles made of a shared owner, an untyped node pointer and a path.
 * Parse makes the root handle; indexing by key or position makes a child handle that shares the
 * tree and extends the path. The As readers test the node's type before converting it, and a
 * failed test throws with the path in the message, such as "/items/2 is not a string".
 */
#include "platform/json.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace rw {

// Held by shared_ptr and not changed after Parse, so the node pointers into root stay valid while
// a handle keeps the tree.
struct JsonValue::Tree {
  nlohmann::json root;
};

namespace {

const nlohmann::json& Node(const void* p) {
  return *static_cast<const nlohmann::json*>(p);
}

std::string Where(const std::string& path) {
  return path.empty() ? "the reply" : path;
}

}  // namespace

JsonValue JsonValue::Parse(std::string_view text) {
  auto tree = std::make_shared<Tree>();
  // With exceptions off, a syntax error yields a discarded value, which becomes a JsonReadError
  // here.
  tree->root = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (tree->root.is_discarded()) throw JsonReadError("the text is not JSON");
  // Taken before tree is moved from, since the order in which call arguments are evaluated is not
  // fixed. Moving the pointer leaves the Tree where it is.
  const void* root = &tree->root;
  return JsonValue(std::move(tree), root, "");
}

JsonValue JsonValue::operator[](std::string_view key) const {
  const nlohmann::json& n = Node(node_);
  std::string child = path_ + "/" + std::string(key);
  if (!n.is_object()) throw JsonReadError(Where(path_) + " is not an object");
  const auto it = n.find(key);
  if (it == n.end()) throw JsonReadError("missing " + child);
  return JsonValue(tree_, &*it, std::move(child));
}

// A key whose value is null still counts as held.
bool JsonValue::Has(std::string_view key) const {
  const nlohmann::json& n = Node(node_);
  return n.is_object() && n.contains(key);
}

bool JsonValue::IsNull() const {
  return Node(node_).is_null();
}
bool JsonValue::IsString() const {
  return Node(node_).is_string();
}
bool JsonValue::IsObject() const {
  return Node(node_).is_object();
}

bool JsonValue::IsArray() const {
  return Node(node_).is_array();
}

std::size_t JsonValue::size() const {
  const nlohmann::json& n = Node(node_);
  if (!n.is_array()) throw JsonReadError(Where(path_) + " is not an array");
  return n.size();
}

JsonValue JsonValue::at(std::size_t index) const {
  const nlohmann::json& n = Node(node_);
  std::string child = path_ + "/" + std::to_string(index);
  if (!n.is_array()) throw JsonReadError(Where(path_) + " is not an array");
  if (index >= n.size()) throw JsonReadError("missing " + child);
  return JsonValue(tree_, &n[index], std::move(child));
}

std::string JsonValue::AsString() const {
  const nlohmann::json& n = Node(node_);
  if (!n.is_string()) throw JsonReadError(Where(path_) + " is not a string");
  return n.get<std::string>();
}

std::string JsonValue::AsString(std::size_t max_bytes) const {
  std::string text = AsString();
  if (text.size() > max_bytes)
    throw JsonReadError(Where(path_) + " is longer than " + std::to_string(max_bytes) + " bytes");
  return text;
}

bool JsonValue::AsBool() const {
  const nlohmann::json& n = Node(node_);
  if (!n.is_boolean()) throw JsonReadError(Where(path_) + " is not true or false");
  return n.get<bool>();
}

int JsonValue::AsInt() const {
  const nlohmann::json& n = Node(node_);
  // The parser stores integers without a minus sign as unsigned, so these are tested first.
  // 2147483648 fails the limit and falls through to the throw, as does 3.0, which is a float.
  if (n.is_number_unsigned()) {
    const auto v = n.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return static_cast<int>(v);
  } else if (n.is_number_integer()) {
    const auto v = n.get<std::int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
      return static_cast<int>(v);
  }
  throw JsonReadError(Where(path_) + " is not an int");
}

}  // namespace rw
