// The asset loader on arbitrary text: ParseAsset and BuildTree into a
// fresh engine either succeed or throw AssetError naming the file; no
// other exception, crash or sanitizer report. A built tree then takes
// part in frames (point queries over its colliders, destruction).
//
// The asset reader (RapidJSON, configured as the asset files are written)
// is held to nlohmann-json's reading of the same text (comments allowed):
// both accept or both refuse a text, and an accepted document reads the
// same through AssetNode (keys in byte order, a repeated key's last value,
// numbers as floats, strings byte for byte). nlohmann-json has no nesting
// bound: a document it reads nests at most kMaxAssetDepth deep exactly when
// the reader accepts it. Texts with a NUL byte are not compared: a NUL in a
// line comment inside the value ends the text for RapidJSON and only the
// comment for nlohmann-json (the tricky documents of tests/platform/
// assets_test.cpp say what a NUL does), nor texts with a zero under an
// exponent past 308, which RapidJSON refuses (ZeroPastTheExponentBound).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "fuzz_support.h"
#include "platform/assets.h"

namespace {

using Json = nlohmann::json;

bool SameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void Compare(const rw::AssetNode& node, const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
      RW_FUZZ_CHECK(node.IsNull(), node.path() + ": null read as something else");
      break;
    case Json::value_t::boolean:
      RW_FUZZ_CHECK(node.AsBool() == json.get<bool>(), node.path() + ": another boolean");
      break;
    case Json::value_t::string:
      RW_FUZZ_CHECK(node.AsString() == json.get<std::string>(), node.path() + ": another string");
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      const double d = json.get<double>();
      if (std::isfinite(d) && d <= 1e9 && d >= -1e9) {
        RW_FUZZ_CHECK(SameFloat(node.AsFloat(), static_cast<float>(d)),
                      node.path() + ": another number");
      } else {
        bool refused = false;
        try {
          node.AsFloat();
        } catch (const rw::AssetError&) {
          refused = true;
        }
        RW_FUZZ_CHECK(refused, node.path() + ": a number out of range was read");
      }
      break;
    }
    case Json::value_t::array:
      RW_FUZZ_CHECK(node.IsArray() && node.size() == json.size(), node.path() + ": another list");
      for (std::size_t i = 0; i < json.size(); ++i) Compare(node.at(i), json[i]);
      break;
    case Json::value_t::object: {
      RW_FUZZ_CHECK(node.IsObject(), node.path() + ": an object read as something else");
      std::vector<std::string> keys;
      for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
      RW_FUZZ_CHECK(node.Keys() == keys, node.path() + ": other keys");
      for (auto it = json.begin(); it != json.end(); ++it) Compare(node[it.key()], it.value());
      break;
    }
    default:
      rw::fuzz::Fail(node.path() + ": nlohmann-json gave a value of no JSON type");
  }
}

// Whether the text holds a number whose digits are all zero under an
// exponent past 308 (0e400): nlohmann-json reads it as 0, RapidJSON refuses
// it as too large, and the reader with it.
bool ZeroPastTheExponentBound(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != 'e' && text[i] != 'E') continue;
    std::size_t d = i;
    bool zeros = false;
    while (d > 0 && (text[d - 1] == '0' || text[d - 1] == '.')) zeros |= text[--d] == '0';
    if (!zeros || (d > 0 && text[d - 1] >= '1' && text[d - 1] <= '9')) continue;
    std::size_t e = i + 1 + (i + 1 < text.size() && text[i + 1] == '+');
    long exponent = 0;
    for (; e < text.size() && text[e] >= '0' && text[e] <= '9' && exponent < 100000; ++e)
      exponent = exponent * 10 + (text[e] - '0');
    if (exponent > 308) return true;
  }
  return false;
}

// How deep a document's objects and lists nest (the root object is 1).
int Depth(const Json& json) {
  int deepest = 0;
  if (json.is_structured())
    for (const Json& child : json) deepest = std::max(deepest, Depth(child));
  return json.is_structured() ? deepest + 1 : 0;
}

void CompareWithNlohmann(const std::string& text) {
  if (text.find('\0') != std::string::npos || ZeroPastTheExponentBound(text)) return;
  const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false,
                                /*ignore_comments=*/true);
  const bool too_deep = !json.is_discarded() && Depth(json) > rw::kMaxAssetDepth;
  try {
    const rw::AssetNode root = rw::ParseAsset("fuzz.json", text);
    RW_FUZZ_CHECK(!json.is_discarded(), "accepted a text nlohmann-json refuses");
    RW_FUZZ_CHECK(!too_deep, "accepted a text nested too deep");
    RW_FUZZ_CHECK(json.is_object(), "accepted a root that is not an object");
    Compare(root, json);
  } catch (const rw::AssetError& e) {
    const std::string problem = e.problem();
    if (problem.find("nests deeper") == 0) {
      RW_FUZZ_CHECK(json.is_discarded() || too_deep, "refused as too deep a text that is not");
    } else if (problem == "not valid JSON") {
      RW_FUZZ_CHECK(json.is_discarded(), "refused a text nlohmann-json accepts");
    } else {
      RW_FUZZ_CHECK(problem == "the file must hold one JSON object", "refused for " + problem);
      RW_FUZZ_CHECK(!json.is_discarded() && !json.is_object(), "refused an object root");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  CompareWithNlohmann(text);
  rw::Engine engine;
  rw::GameObject* camera = engine.CreateObject("camera");
  camera->AddCamera();
  engine.SetMainCamera(camera);
  try {
    rw::AssetNode root = rw::ParseAsset("fuzz.json", text);
    rw::GameObject* tree = rw::BuildTree(engine, root, nullptr);
    RW_FUZZ_CHECK(tree != nullptr, "BuildTree gave no object without an error");
    for (float x : {-3.0f, 0.0f, 3.0f}) engine.OverlapPoint({x, 0});
    engine.RunFrame(1.0 / 60);
    engine.Destroy(tree);
    engine.RunFrame(1.0 / 60);
  } catch (const rw::AssetError& e) {
    RW_FUZZ_CHECK(e.file() == "fuzz.json",
                  "AssetError names another file: " + std::string(e.what()));
  }
  return 0;
}
