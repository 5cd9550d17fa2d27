/*
 * Reads values through JsonValue by key and by type, and expects a wrong read or malformed text to
 * end in a JsonReadError rather than a default value.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rw {
namespace {

TEST(JsonReader, ReadsStringsAndIntsByKey) {
  const JsonValue root = JsonValue::Parse(
      R"({"state":"success","type":1,"neg":-5,"obj":{"b":"x"},"nul":null,"big":4294967296})");
  EXPECT_EQ(root["state"].AsString(), "success");
  EXPECT_EQ(root["type"].AsInt(), 1);
  EXPECT_EQ(root["neg"].AsInt(), -5);
  EXPECT_EQ(root["obj"]["b"].AsString(), "x");
  // A key holding null is present and can be looked up; an absent key throws instead, as the next
  // test checks.
  EXPECT_TRUE(root["nul"].IsNull());
  EXPECT_TRUE(root.Has("type"));
  EXPECT_FALSE(root.Has("missing"));
}

TEST(JsonReader, MissingKeysAndOtherTypesFailTheRead) {
  const JsonValue root =
      JsonValue::Parse(R"({"s":"1","i":1,"f":1.5,"big":4294967296,"nul":null,"arr":[1],"obj":{}})");
  // The reads are lambdas so that each runs inside EXPECT_THROW below, not while the table is
  // built. The value of "big" is 2^32, which a read cut to 32 bits would turn into 0 without an
  // error.
  const std::vector<std::pair<const char*, std::function<void()>>> reads = {
      {"missing key", [&] { (void)root["nope"]; }},
      {"int read as string", [&] { (void)root["i"].AsString(); }},
      {"string read as int", [&] { (void)root["s"].AsInt(); }},
      {"float read as int", [&] { (void)root["f"].AsInt(); }},
      {"int beyond int", [&] { (void)root["big"].AsInt(); }},
      {"null read as string", [&] { (void)root["nul"].AsString(); }},
      {"key of an array", [&] { (void)root["arr"]["x"]; }},
      {"object read as int", [&] { (void)root["obj"].AsInt(); }},
  };
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    EXPECT_THROW(read(), JsonReadError);
  }
}

TEST(JsonReader, TextThatIsNotJsonFailsToParse) {
  for (const char* text : {"", "{", "{'a':1}", "{a:1}", "{\"a\":1}x", "abc"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(JsonValue::Parse(text), JsonReadError);
  }
}

TEST(JsonReader, DeepNestingParsesWithoutExhaustingTheStack) {
  // Recursion per bracket would need 100000 nested calls. The parsed value is a temporary, so its
  // destruction at this depth is covered too.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_NO_THROW(JsonValue::Parse(deep));
}

}  // namespace
}  // namespace rw
