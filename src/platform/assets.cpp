#include "platform/assets.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "platform/files.h"

namespace rw {

using Json = nlohmann::json;

class AssetDocument : public std::enable_shared_from_this<AssetDocument> {
 public:
  AssetDocument(std::string file, Json json) : file_(std::move(file)), json_(std::move(json)) {}
  AssetNode Root() const { return AssetNode(shared_from_this(), &json_, nullptr, ""); }
  const Json& json() const { return json_; }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  Json json_;
};

namespace {

std::string& Dir() {
  static std::string dir = ROPEWICK_ASSETS_DIR;
  return dir;
}

const Json& J(const void* v) {
  return *static_cast<const Json*>(v);
}

const char* TypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "an unknown value";
  }
}

// How deep objects and lists nest, past strings and comments; a text that
// is not JSON may give any answer here, the parse then says what is wrong.
// (A pass of the parser's own event interface did the same at twice the
// cost, and a parse callback makes the parse quadratic in a list's length.)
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

}  // namespace

void SetAssetsDir(std::string dir) {
  Dir() = std::move(dir);
}
const std::string& AssetsDir() {
  return Dir();
}

bool AssetNode::IsNull() const {
  return !value_ || J(value_).is_null();
}
bool AssetNode::IsObject() const {
  return value_ && J(value_).is_object();
}
bool AssetNode::IsArray() const {
  return value_ && J(value_).is_array();
}
bool AssetNode::Has(const std::string& key) const {
  return IsObject() && J(value_).contains(key);
}

namespace {

// Appends the path from node down to target; false when target is not in it.
bool PathTo(const Json& node, const void* target, std::string& path) {
  if (&node == target) return true;
  const std::size_t length = path.size();
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      path += "." + it.key();
      if (PathTo(*it, target, path)) return true;
      path.resize(length);
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      path += "[" + std::to_string(i) + "]";
      if (PathTo(node[i], target, path)) return true;
      path.resize(length);
    }
  }
  return false;
}

}  // namespace

std::string AssetNode::path() const {
  if (!doc_) return "";
  std::string path = "root";
  const void* at = value_ ? value_ : parent_;
  if (!PathTo(doc_->json(), at, path)) return "";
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

AssetNode AssetNode::operator[](const std::string& key) const {
  if (!IsObject()) Fail("expected an object");
  auto it = J(value_).find(key);
  if (it == J(value_).end()) return AssetNode(doc_, nullptr, value_, key);
  return AssetNode(doc_, &*it, nullptr, "");
}

std::size_t AssetNode::size() const {
  return IsArray() ? J(value_).size() : 0;
}

AssetNode AssetNode::at(std::size_t i) const {
  if (i >= size()) Fail("index " + std::to_string(i) + " out of range");
  return AssetNode(doc_, &J(value_)[i], nullptr, "");
}

std::vector<std::string> AssetNode::Keys() const {
  std::vector<std::string> keys;
  if (IsObject())
    for (auto it = J(value_).begin(); it != J(value_).end(); ++it) keys.push_back(it.key());
  return keys;
}

float AssetNode::AsFloat() const {
  if (!value_ || !J(value_).is_number())
    Fail(std::string("expected a number, found ") + (value_ ? TypeName(J(value_)) : "nothing"));
  const double d = J(value_).get<double>();
  if (!std::isfinite(d) || d > 1e9 || d < -1e9) Fail("number out of range");
  return static_cast<float>(d);
}

std::string AssetNode::AsString() const {
  if (!value_ || !J(value_).is_string())
    Fail(std::string("expected a string, found ") + (value_ ? TypeName(J(value_)) : "nothing"));
  return J(value_).get<std::string>();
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
  if (!value_ || !J(value_).is_boolean())
    Fail(std::string("expected true or false, found ") +
         (value_ ? TypeName(J(value_)) : "nothing"));
  return J(value_).get<bool>();
}

Color AssetNode::AsColor() const {
  if (value_ && J(value_).is_string()) {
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
T AssetNode::ValueOr(const std::string& key, T fallback, T (AssetNode::*as)() const) const {
  const AssetNode n = (*this)[key];
  return n.IsNull() ? fallback : (n.*as)();
}

float AssetNode::Float(const std::string& key, float fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsFloat);
}

int AssetNode::Int(const std::string& key, int fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsInt);
}

bool AssetNode::Bool(const std::string& key, bool fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsBool);
}

std::string AssetNode::String(const std::string& key, const std::string& fallback) const {
  return ValueOr<std::string>(key, fallback, &AssetNode::AsString);
}

Vec2 AssetNode::Point(const std::string& key, Vec2 fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsPoint);
}

Color AssetNode::ColorOf(const std::string& key, Color fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsColor);
}

std::vector<std::string> AssetNode::Strings(const std::string& key) const {
  std::vector<std::string> out;
  AssetNode n = (*this)[key];
  if (n.IsNull()) return out;
  if (!n.IsArray()) n.Fail("expected a list of strings");
  for (std::size_t i = 0; i < n.size(); ++i) out.push_back(n.at(i).AsString());
  return out;
}

float AssetNode::RequireFloat(const std::string& key) const {
  AssetNode n = (*this)[key];
  if (n.IsNull()) n.Fail("missing");
  return n.AsFloat();
}

int AssetNode::RequireInt(const std::string& key) const {
  if (!Has(key)) (*this)[key].Fail("missing");
  return Int(key, 0);
}

std::string AssetNode::RequireString(const std::string& key) const {
  AssetNode n = (*this)[key];
  if (n.IsNull()) n.Fail("missing");
  return n.AsString();
}

Vec2 AssetNode::RequirePoint(const std::string& key) const {
  AssetNode n = (*this)[key];
  if (n.IsNull()) n.Fail("missing");
  return n.AsPoint();
}

AssetNode AssetNode::RequireObject(const std::string& key) const {
  AssetNode n = (*this)[key];
  if (!n.IsObject()) n.Fail("expected an object");
  return n;
}

AssetNode AssetNode::RequireArray(const std::string& key) const {
  AssetNode n = (*this)[key];
  if (!n.IsArray()) n.Fail("expected a list");
  return n;
}

AssetNode ParseAsset(const std::string& file_name, const std::string& text) {
  // The readers of a description walk it by recursion; a bound on the
  // nesting keeps a hostile file from exhausting the stack. The parser
  // itself keeps its own stack on the heap.
  if (NestingDepth(text) > kMaxAssetDepth)
    throw AssetError(file_name, "nests deeper than " + std::to_string(kMaxAssetDepth) + " levels");
  Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (json.is_discarded()) throw AssetError(file_name, "not valid JSON");
  if (!json.is_object()) throw AssetError(file_name, "the file must hold one JSON object");
  auto doc = std::make_shared<AssetDocument>(file_name, std::move(json));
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
