#include "platform/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "engine/engine.h"
#include "platform/asset_parse.h"
#include "platform/files.h"

namespace rw {

class AssetDocument : public std::enable_shared_from_this<AssetDocument> {
 public:
  explicit AssetDocument(std::string file) : file_(std::move(file)) {}
  ParseResult Parse(std::string_view text) {
    chars_.reset(new char[text.size() + 1]);
    std::memcpy(chars_.get(), text.data(), text.size());
    return ParseAssetText(chars_.get(), text.size(), values_);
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
  static std::string dir = BuiltInAssetsDir();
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

std::string BuiltInAssetsDir() {
  // ROPEWICK_ASSETS_DIR is relative to the executable's folder, or absolute
  // where the folder is fixed (the browser's).
  const std::filesystem::path built_in = ROPEWICK_ASSETS_DIR;
  if (built_in.is_absolute()) return built_in.string();
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return built_in.string();
  return (exe.parent_path() / built_in).lexically_normal().string();
}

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
