/*
 * Reads JSON text into one RapidJSON document and hands out light views of its nodes. Parse builds
 * the document and returns the root's view; operator[] and at step down from there, and the As...
 * methods copy plain values out at the end. Each view carries the shared tree, a pointer to its
 * node and the path walked so far. A missing member or a wrong type throws JsonReadError naming
 * that path, while Has and the Is... tests answer without throwing on a type mismatch.
 */
#include "platform/json.h"

#include <algorithm>
#include <limits>
#include <vector>

// RapidJSON (Debian's rapidjson-dev), as the asset files are read: one JSON
// library for the whole game, the browser's module included.
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "platform/json_checks.h"

namespace rw {

// Owns the nodes that the views point into, so a node pointer is good only while its tree is held.
struct JsonValue::Tree {
  rapidjson::Document root;
};

namespace {

const rapidjson::Value& Node(const void* p) {
  return *static_cast<const rapidjson::Value*>(p);
}

// The root's path is empty; stepping to "items" and then index 2 gives "/items/2". Keys go in
// unescaped, so paths serve messages only.
std::string Where(const std::string& path) {
  return path.empty() ? "the reply" : path;
}

}  // namespace

JsonValue JsonValue::Parse(std::string_view text) {
  auto tree = std::make_shared<Tree>();
  // Strict JSON of any depth: the iterative parse keeps its stack on the
  // heap. The text may hold NUL bytes, so it is read by its length.
  // (Numbers are read as integers or not; no reader asks for a fraction.)
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag;
  rapidjson::MemoryStream stream(text.data(), text.size());
  CheckedJsonEvents events{tree->root};
  bool parsed = false;
  // Populate takes the finished root off the document's stack only when this returns true. It does
  // not report the outcome itself, hence the captured flag.
  auto generate = [&](rapidjson::Document&) {
    rapidjson::Reader reader;
    parsed = !reader.Parse<kFlags>(stream, events).IsError();
    return parsed;
  };
  tree->root.Populate(generate);
  // Empty text, or anything but whitespace after the root value, is already a parse error here;
  // bad_text refuses text that the reader accepted.
  if (!parsed || events.bad_text) throw JsonReadError("the text is not JSON");
  // Taken before the call, since the move may empty tree before another argument is evaluated.
  const void* root = &tree->root;
  return JsonValue(std::move(tree), root, "");
}

JsonValue JsonValue::operator[](std::string_view key) const {
  const rapidjson::Value& n = Node(node_);
  std::string child = path_ + "/" + std::string(key);
  if (!n.IsObject()) throw JsonReadError(Where(path_) + " is not an object");
  const rapidjson::Value* member = LastMember(n, key.data(), key.size());
  if (!member) throw JsonReadError("missing " + child);
  return JsonValue(tree_, member, std::move(child));
}

// The same lookup as operator[], so true means that operator[] finds the key; a non-object gives
// false.
bool JsonValue::Has(std::string_view key) const {
  const rapidjson::Value& n = Node(node_);
  return n.IsObject() && LastMember(n, key.data(), key.size());
}

bool JsonValue::IsNull() const {
  return Node(node_).IsNull();
}
bool JsonValue::IsString() const {
  return Node(node_).IsString();
}
bool JsonValue::IsObject() const {
  return Node(node_).IsObject();
}

bool JsonValue::IsArray() const {
  return Node(node_).IsArray();
}

std::size_t JsonValue::size() const {
  const rapidjson::Value& n = Node(node_);
  if (!n.IsArray()) throw JsonReadError(Where(path_) + " is not an array");
  return n.Size();
}

JsonValue JsonValue::at(std::size_t index) const {
  const rapidjson::Value& n = Node(node_);
  std::string child = path_ + "/" + std::to_string(index);
  if (!n.IsArray()) throw JsonReadError(Where(path_) + " is not an array");
  // Checked at full width before the cast: with a 32-bit SizeType, index 2^32 would otherwise wrap
  // to 0.
  if (index >= n.Size()) throw JsonReadError("missing " + child);
  return JsonValue(tree_, &n[static_cast<rapidjson::SizeType>(index)], std::move(child));
}

std::string JsonValue::AsString() const {
  const rapidjson::Value& n = Node(node_);
  if (!n.IsString()) throw JsonReadError(Where(path_) + " is not a string");
  // Copied by length, so a NUL inside the string does not cut it.
  return std::string(n.GetString(), n.GetStringLength());
}

std::string JsonValue::AsString(std::size_t max_bytes) const {
  std::string text = AsString();
  // Counts bytes, not characters; exactly max_bytes still passes.
  if (text.size() > max_bytes)
    throw JsonReadError(Where(path_) + " is longer than " + std::to_string(max_bytes) + " bytes");
  return text;
}

bool JsonValue::AsBool() const {
  const rapidjson::Value& n = Node(node_);
  if (!n.IsBool()) throw JsonReadError(Where(path_) + " is not true or false");
  return n.GetBool();
}

int JsonValue::AsInt() const {
  const rapidjson::Value& n = Node(node_);
  // An integer in the text (not 1.0 or 1e2) that fits an int.
  if (n.IsInt()) return n.GetInt();
  throw JsonReadError(Where(path_) + " is not an int");
}

std::vector<std::string> JsonValue::Keys() const {
  const rapidjson::Value& n = Node(node_);
  if (!n.IsObject()) throw JsonReadError(Where(path_) + " is not an object");
  std::vector<std::string> keys;
  for (auto m = n.MemberBegin(); m != n.MemberEnd(); ++m)
    keys.emplace_back(m->name.GetString(), m->name.GetStringLength());
  std::sort(keys.begin(), keys.end());
  // unique drops only neighbours, so the sort must come first: b, a, b becomes a, b, b and then a,
  // b.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace rw
