#pragma once
// Asset files: the scene set-up as readable JSON files under the assets
// folder (one file per template kind). Game code reads them through
// AssetNode, a checked view that names the file and the place of any
// problem, and builds object trees from them with BuildTree.
//
// Units in asset files are design units (the 800 x 480 stage, y down,
// rotations in degrees clockwise); BuildTree converts them to world units.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace rw {

class Engine;
class GameObject;

// A malformed or missing asset file: what() is "<file>: <problem>".
class AssetError : public std::runtime_error {
 public:
  AssetError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), file_(file), problem_(problem) {}
  const std::string& file() const { return file_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string problem_;
};

// The assets folder: --assets, or the built-in one.
void SetAssetsDir(std::string dir);
// The built-in assets folder: where the build put it beside the executable
// (<prefix>/share/ropewick/assets for <prefix>/bin/ropewick, in the build
// tree and in an installed tree alike, so a moved tree still finds it), or
// the browser's preloaded folder.
std::string BuiltInAssetsDir();
const std::string& AssetsDir();

class AssetDocument;

// A view of one value in a loaded asset file. Getters with a fallback
// accept a missing key but throw AssetError on a value of the wrong type;
// Require* getters throw on a missing key too.
class AssetNode {
 public:
  AssetNode() = default;

  bool IsNull() const;
  bool IsObject() const;
  bool IsArray() const;
  bool Has(std::string_view key) const;
  // The member under key (a null node when absent); throws when this is not an object.
  AssetNode operator[](std::string_view key) const;
  std::size_t size() const;           // array length; 0 for non-arrays
  AssetNode at(std::size_t i) const;  // array element
  std::vector<std::string> Keys() const;

  float Float(std::string_view key, float fallback) const;
  int Int(std::string_view key, int fallback) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string String(std::string_view key, std::string_view fallback) const;
  Vec2 Point(std::string_view key, Vec2 fallback) const;  // [x, y]
  Color ColorOf(std::string_view key,
                Color fallback) const;  // [r, g, b, a] (0..1) or "#rrggbb[aa]"
  std::vector<std::string> Strings(std::string_view key) const;  // [] when absent

  float RequireFloat(std::string_view key) const;
  int RequireInt(std::string_view key) const;
  std::string RequireString(std::string_view key) const;
  Vec2 RequirePoint(std::string_view key) const;
  AssetNode RequireObject(std::string_view key) const;
  AssetNode RequireArray(std::string_view key) const;

  // Values of this node itself.
  float AsFloat() const;
  int AsInt() const;  // a number without a fraction
  bool AsBool() const;
  std::string AsString() const;
  Vec2 AsPoint() const;
  Color AsColor() const;  // "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a]

  // "file: path" prefix for messages; path like root.children[2].collider.
  const std::string& file() const;
  std::string path() const;
  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  friend class AssetDocument;
  // The value at key read by `as`, or fallback when the key is absent.
  template <class T>
  T ValueOr(std::string_view key, T fallback, T (AssetNode::*as)() const) const;
  // The JSON value under key, or nullptr when it is absent or null; throws
  // when this is not an object.
  const void* MemberOf(std::string_view key) const;
  AssetNode(std::shared_ptr<const AssetDocument> doc, const void* value, const void* parent,
            std::string_view missing_key)
      : doc_(std::move(doc)), value_(value), parent_(parent), missing_key_(missing_key) {}
  std::shared_ptr<const AssetDocument> doc_;
  // The JSON value inside doc_. Its path is looked for in the document only
  // when a message needs it: the readers ask for many values and fail rarely.
  const void* value_ = nullptr;
  // For a member that is absent: the object and the key asked for.
  const void* parent_ = nullptr;
  std::string missing_key_;
};

// Bounds on an asset file: its size in bytes and how deep its objects and
// lists nest (a scene object's children are two levels below it).
inline constexpr std::size_t kMaxAssetBytes = 16u << 20;
inline constexpr int kMaxAssetDepth = 128;

// Loads assets/<relative_path>; throws AssetError when it is missing, a
// folder, larger than kMaxAssetBytes, nested deeper than kMaxAssetDepth,
// not valid JSON, or its root is not an object.
AssetNode LoadAsset(const std::string& relative_path);
// The bytes of assets/<relative_path>, read and bounded as LoadAsset does
// (the same errors), not parsed yet; vouched when the folder's manifest
// holds them as the build checked them (asset_manifest.h).
struct AssetText {
  std::string file;  // the full path, as messages name it
  std::string text;
  bool vouched = false;
};
AssetText ReadAssetText(const std::string& relative_path);
// ParseAsset of what ReadAssetText read.
AssetNode ParseAsset(const AssetText& text);
// Parses text as if it were that file (tests and tools).
AssetNode ParseAsset(const std::string& file_name, const std::string& text);

// Builds an object tree from a node description:
//   { "name": "...", "position": [x, y], "z": 0, "rotation": 0, "scale": [sx, sy],
//     "active": true,
//     "sprite": { "texture": "name", "size": [w, h], "color": [r, g, b, a],
//                 "layer": "Scene", "order": 0 },
//     "collider": { "box": [w, h] } | { "circle": r } | { "polygon": [[x, y], ...] },
//     "button_box": [w, h],              // 3D box collider (buttons)
//     "children": [ ...nodes ] }
// Positions are design units relative to the parent's origin, y down (a
// template's root is usually placed by the code that instantiates it).
// Collider and sprite sizes are design units. A texture name that is not in
// the texture store is an error; an absent texture draws flat colour.
GameObject* BuildTree(Engine& engine, const AssetNode& node, GameObject* parent);
// Throws the AssetError that BuildTree would, without creating anything:
// templates check their descriptions when they are registered, so a bad
// file stops start-up instead of a later page change.
void CheckTree(Engine& engine, const AssetNode& node);

}  // namespace rw
