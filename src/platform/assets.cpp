#include "platform/assets.h"

// The asset files. In this file:
//   AssetDocument    a file's text parsed in place by RapidJSON
//   OnlySpaceAfter   what may follow the object (white space, comments, a NUL)
//   AssetNode        the readers' checked view: lookups, values, paths
//   ParseAsset ...   a file read and parsed
//   BuildOrCheck     an object tree built (or checked) from a description

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

// RapidJSON (Debian's rapidjson-dev) reads the asset files: parsed in place
// into a tree in a few pooled blocks, it costs start-up about what the
// file reading does; nlohmann-json's tree took five times the instructions
// of all the rest of the parse (docs/ARCHITECTURE.md has the figures).
#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include "engine/engine.h"
#include "platform/asset_manifest.h"
#include "platform/files.h"
#include "platform/json_checks.h"
#include "platform/paths.h"

namespace rw {

using JsonTree = rapidjson::Document;
using JsonNode = rapidjson::Value;

class AssetDocument : public std::enable_shared_from_this<AssetDocument> {
 public:
  explicit AssetDocument(std::string file) : file_(std::move(file)) {}
  enum class Result { Ok, NotJson, TooDeep };
  Result Parse(std::string_view text);
  AssetNode Root() const { return AssetNode(shared_from_this(), &tree_, nullptr, ""); }
  const JsonNode& root() const { return tree_; }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::unique_ptr<char[]> chars_;  // the text, parsed in place: strings point into it
  JsonTree tree_;
};

namespace {

// Whether only white space and comments follow the value, up to the end of
// the text or a NUL byte, which ends it too (a NUL in a line comment ends
// only the comment).
bool OnlySpaceAfter(const char* p, const char* end) {
  while (p < end && *p != '\0') {
    if (*p == ' ' || *p == '\t' || *p == '\n') {
      ++p;
    } else if (*p == '/' && end - p >= 2 && p[1] == '/') {
      p = std::find_if(p + 2, end, [](char c) { return c == '\n' || c == '\0'; });
      if (p < end) ++p;
    } else if (*p == '/' && end - p >= 2 && p[1] == '*') {
      for (p += 2; p < end && *p != '\0' && !(*p == '*' && end - p >= 2 && p[1] == '/');) ++p;
      if (p == end || *p == '\0') return false;
      p += 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

AssetDocument::Result AssetDocument::Parse(std::string_view text) {
  // A byte order mark may open the file.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
  // The NUL at the end ends the parse. (RapidJSON's own UTF-8 check stays
  // off: it reads past that NUL when the text stops inside a character;
  // and so does its SSE2 scanning, which in 1.1 lets the control
  // characters 0x1a to 0x1f through in strings.)
  chars_.reset(new char[text.size() + 1]);
  std::memcpy(chars_.get(), text.data(), text.size());
  char* const end = chars_.get() + text.size();
  *end = '\0';
  // A carriage return is white space outside strings, a control character
  // (refused) inside them, and ends a line comment as a line feed does,
  // which is the one RapidJSON knows.
  for (char* p = chars_.get(); (p = static_cast<char*>(std::memchr(p, '\r', end - p)));) *p = '\n';
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseCommentsFlag |
                              rapidjson::kParseNumbersAsStringsFlag |
                              rapidjson::kParseStopWhenDoneFlag;
  rapidjson::InsituStringStream stream(chars_.get());
  // The readers of a description walk it by recursion: a bound on the
  // nesting keeps a hostile file from exhausting the stack.
  CheckedJsonEvents events{tree_, kMaxAssetDepth};
  bool parsed = false;
  // The tree takes the events of a reader run here (Populate), so that
  // they pass through the checks on their way.
  auto generate = [&](JsonTree&) {
    rapidjson::Reader reader;
    parsed = !reader.Parse<kFlags>(stream, events).IsError();
    return parsed;
  };
  tree_.Populate(generate);
  if (events.too_deep) return Result::TooDeep;
  if (!parsed || events.bad_text) return Result::NotJson;
  // The parse stopped after the value; its end (in place, behind the
  // strings it unescaped) lies where the stream stands.
  return OnlySpaceAfter(chars_.get() + stream.Tell(), end) ? Result::Ok : Result::NotJson;
}

namespace {

std::string& Dir() {
  static std::string dir = BuiltInAssetsDir();
  return dir;
}

const JsonNode& V(const void* v) {
  return *static_cast<const JsonNode*>(v);
}

std::string_view Chars(const JsonNode& s) {
  return {s.GetString(), s.GetStringLength()};
}

const char* TypeName(const JsonNode& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType:
      return "null";
    case rapidjson::kObjectType:
      return "an object";
    case rapidjson::kArrayType:
      return "an array";
    case rapidjson::kStringType:
      return "a string";
    case rapidjson::kTrueType:
    case rapidjson::kFalseType:
      return "a boolean";
    case rapidjson::kNumberType:
      return "a number";
  }
  return "an unknown value";
}

const JsonNode* FindMember(const JsonNode& object, std::string_view key) {
  return LastMember(object, key.data(), key.size());
}

// The readers below take the common case straight from the JSON value:
// most values a scene check reads are numbers and pairs of numbers, and
// making a node for each (its document shared, its key copied) cost most
// of the check. A value of the wrong kind goes the long way, through the
// node's own reader, which says what is wrong.
bool FastFloat(const JsonNode& v, float& out) {
  if (!v.IsNumber()) return false;
  const double d = v.GetDouble();
  if (!std::isfinite(d) || d > 1e9 || d < -1e9) return false;
  out = static_cast<float>(d);
  return true;
}

bool FastPoint(const JsonNode& v, Vec2& out) {
  return v.IsArray() && v.Size() == 2 && FastFloat(v[0], out.x) && FastFloat(v[1], out.y);
}

// The value of a hex digit (either case), or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string BuiltInAssetsDir() {
  // ROPEWICK_ASSETS_DIR is relative to the executable's folder, or absolute
  // where the folder is fixed (the browser's).
  const std::string built_in = ROPEWICK_ASSETS_DIR;
  if (!built_in.empty() && built_in.front() == '/') return built_in;
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return built_in;
  exe.resize(static_cast<std::size_t>(n));
  return NormalPath(JoinPath(ParentPath(exe), built_in));
}

// Affects later LoadAsset calls only; nodes already loaded keep the file name they were parsed
// under.
void SetAssetsDir(std::string dir) {
  Dir() = std::move(dir);
}
const std::string& AssetsDir() {
  return Dir();
}

bool AssetNode::IsNull() const {
  return !value_ || V(value_).IsNull();
}
bool AssetNode::IsObject() const {
  return value_ && V(value_).IsObject();
}
bool AssetNode::IsArray() const {
  return value_ && V(value_).IsArray();
}
bool AssetNode::Has(std::string_view key) const {
  return IsObject() && FindMember(V(value_), key);
}

namespace {

// Appends the path from node down to target; false when target is not in it.
bool PathTo(const JsonNode& node, const void* target, std::string& path) {
  if (&node == target) return true;
  const std::size_t length = path.size();
  if (node.IsObject()) {
    for (auto m = node.MemberBegin(); m != node.MemberEnd(); ++m) {
      path += '.';
      path += Chars(m->name);
      if (PathTo(m->value, target, path)) return true;
      path.resize(length);
    }
  } else if (node.IsArray()) {
    for (rapidjson::SizeType i = 0; i < node.Size(); ++i) {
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
  if (!PathTo(doc_->root(), at, path)) return "";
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
  const JsonNode* member = FindMember(V(value_), key);
  if (!member) return AssetNode(doc_, nullptr, value_, key);
  return AssetNode(doc_, member, nullptr, "");
}

std::size_t AssetNode::size() const {
  return IsArray() ? V(value_).Size() : 0;
}

AssetNode AssetNode::at(std::size_t i) const {
  if (i >= size()) Fail("index " + std::to_string(i) + " out of range");
  return AssetNode(doc_, &V(value_)[static_cast<rapidjson::SizeType>(i)], nullptr, "");
}

std::vector<std::string> AssetNode::Keys() const {
  std::vector<std::string> keys;
  if (!IsObject()) return keys;
  const JsonNode& object = V(value_);
  std::vector<std::string_view> views;
  views.reserve(object.MemberCount());
  for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) views.push_back(Chars(m->name));
  // In byte order, each key once, as a sorted map of the members would give them.
  std::sort(views.begin(), views.end());
  views.erase(std::unique(views.begin(), views.end()), views.end());
  keys.assign(views.begin(), views.end());
  return keys;
}

float AssetNode::AsFloat() const {
  if (!value_ || !V(value_).IsNumber())
    Fail(std::string("expected a number, found ") + (value_ ? TypeName(V(value_)) : "nothing"));
  const double d = V(value_).GetDouble();
  if (!std::isfinite(d) || d > 1e9 || d < -1e9) Fail("number out of range");
  return static_cast<float>(d);
}

std::string AssetNode::AsString() const {
  if (!value_ || !V(value_).IsString())
    Fail(std::string("expected a string, found ") + (value_ ? TypeName(V(value_)) : "nothing"));
  return std::string(Chars(V(value_)));
}

Vec2 AssetNode::AsPoint() const {
  Vec2 p;
  if (value_ && FastPoint(V(value_), p)) return p;
  if (!IsArray() || size() != 2) Fail("expected [x, y]");
  return {at(0).AsFloat(), at(1).AsFloat()};
}

int AssetNode::AsInt() const {
  const float f = AsFloat();
  // The cast drops the fraction, so a number that had one no longer compares equal: 2.5 becomes 2
  // and is refused, -3.0 passes.
  if (f != static_cast<float>(static_cast<int>(f))) Fail("expected a whole number");
  return static_cast<int>(f);
}

bool AssetNode::AsBool() const {
  if (!value_ || !V(value_).IsBool())
    Fail(std::string("expected true or false, found ") +
         (value_ ? TypeName(V(value_)) : "nothing"));
  return V(value_).GetBool();
}

Color AssetNode::AsColor() const {
  if (value_ && V(value_).IsString()) {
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

// Looks the key up through operator[], so a node that is not an object throws instead of giving
// the fallback. A value of the wrong type throws from the getter passed in.
template <class T>
T AssetNode::ValueOr(std::string_view key, T fallback, T (AssetNode::*as)() const) const {
  const AssetNode n = (*this)[key];
  return n.IsNull() ? fallback : (n.*as)();
}

const void* AssetNode::MemberOf(std::string_view key) const {
  if (!IsObject()) Fail("expected an object");
  const JsonNode* m = FindMember(V(value_), key);
  return m && !m->IsNull() ? m : nullptr;
}

float AssetNode::Float(std::string_view key, float fallback) const {
  const void* m = MemberOf(key);
  if (!m) return fallback;
  float f = 0;
  if (FastFloat(V(m), f)) return f;
  return AssetNode(doc_, m, nullptr, "").AsFloat();
}

int AssetNode::Int(std::string_view key, int fallback) const {
  const void* m = MemberOf(key);
  if (!m) return fallback;
  float f = 0;
  if (FastFloat(V(m), f) && f == static_cast<float>(static_cast<int>(f)))
    return static_cast<int>(f);
  return AssetNode(doc_, m, nullptr, "").AsInt();
}

bool AssetNode::Bool(std::string_view key, bool fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsBool);
}

std::string AssetNode::String(std::string_view key, std::string_view fallback) const {
  const void* m = MemberOf(key);
  if (!m) return std::string(fallback);
  if (V(m).IsString()) return std::string(Chars(V(m)));
  return AssetNode(doc_, m, nullptr, "").AsString();
}

Vec2 AssetNode::Point(std::string_view key, Vec2 fallback) const {
  const void* m = MemberOf(key);
  if (!m) return fallback;
  Vec2 p;
  if (FastPoint(V(m), p)) return p;
  return AssetNode(doc_, m, nullptr, "").AsPoint();
}

Color AssetNode::ColorOf(std::string_view key, Color fallback) const {
  return ValueOr(key, fallback, &AssetNode::AsColor);
}

std::vector<std::string> AssetNode::Strings(std::string_view key) const {
  std::vector<std::string> out;
  AssetNode n = (*this)[key];
  if (n.IsNull()) return out;
  // Fails on the member's own node, so the message names the list and not the object around it.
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
  // Indexing first makes the failure carry the path of the absent key; when this node is not an
  // object, operator[] throws its own error before that.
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
  // An absent member is not an object either, so it fails here with the same message as one of the
  // wrong type.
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
  const AssetDocument::Result result = doc->Parse(text);
  if (result == AssetDocument::Result::TooDeep)
    throw AssetError(file_name, "nests deeper than " + std::to_string(kMaxAssetDepth) + " levels");
  if (result == AssetDocument::Result::NotJson) throw AssetError(file_name, "not valid JSON");
  if (!doc->root().IsObject()) throw AssetError(file_name, "the file must hold one JSON object");
  return doc->Root();
}

AssetText ReadAssetText(const std::string& relative_path) {
  AssetText out;
  out.file = AssetsDir() + "/" + relative_path;
  CappedRead read = ReadFileCapped(out.file, kMaxAssetBytes);
  if (read.problem == CappedRead::Problem::Unreadable)
    throw AssetError(out.file, "cannot be read (missing?)");
  if (read.problem != CappedRead::Problem::None)
    throw AssetError(out.file, read.Why(kMaxAssetBytes));
  out.text = std::move(read.text);
  out.vouched = AssetVouched(relative_path, out.text);
  return out;
}

AssetNode ParseAsset(const AssetText& text) {
  return ParseAsset(text.file, text.text);
}

AssetNode LoadAsset(const std::string& relative_path) {
  return ParseAsset(ReadAssetText(relative_path));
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
    // A hundred design units make one world unit, and y turns from down to up: position [200, 50]
    // becomes (2, -0.5). z and the scale are taken as they are. The rotation changes sign along
    // with y, from clockwise to counter-clockwise.
    o->SetLocalPosition({p.x / 100.0f, -p.y / 100.0f, z});
    o->SetLocalRotation(-rotation);
    o->SetLocalScale({s.x, s.y, 1});
  }
  // Has is also true for a null value, so "sprite": null is refused by RequireObject and not taken
  // as no sprite.
  if (node.Has("sprite")) {
    const AssetNode sp = node.RequireObject("sprite");
    TextureId texture_id = 0;
    const std::string texture = sp.String("texture", "");
    if (!texture.empty()) {
      // Id 0 stands for no texture: it is what an empty or absent name leaves, and what a failed
      // lookup gives. Names are resolved during a check as well, so the textures must be in the
      // store before CheckTree runs.
      texture_id = engine.textures().Find(texture);
      if (texture_id == 0) sp["texture"].Fail("no texture named '" + texture + "'");
    }
    const auto [width, height] = engine.textures().UnitSize(texture_id);
    // Without a size in the file the sprite takes the texture's own, so 64 x 32 units become 0.64
    // x 0.32 in the world. With no texture, or one without a width, it is 100 x 100, one world
    // unit square.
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
    // The shapes are tried in this order and the first one present wins; a circle beside a box is
    // not read.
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
        // Each point has its y negated like the positions, which also reverses the winding order
        // of the outline.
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
    // In a check o is null at every level, so the children are checked without a parent. Each
    // generation uses two levels of nesting, an object and its list, so kMaxAssetDepth holds this
    // recursion to about 64 calls.
    for (std::size_t i = 0; i < children.size(); ++i)
      BuildOrCheck(engine, children.at(i), o, create);
  }
  // Applied last, when the components and the whole subtree below the object are in place.
  if (o) o->SetActive(active);
  return o;
}

}  // namespace

GameObject* BuildTree(Engine& engine, const AssetNode& node, GameObject* parent) {
  return BuildOrCheck(engine, node, parent, true);
}

// Walks the whole subtree and stops at the first problem, which is the one a build would meet
// first, as both read the values in the same order.
void CheckTree(Engine& engine, const AssetNode& node) {
  BuildOrCheck(engine, node, nullptr, false);
}

}  // namespace rw
