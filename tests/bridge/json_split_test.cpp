/*
 * Pins down the JSON check: which texts pass, where the first error lies, and how long a leading
 * value is. The acceptance table is lenient about quoting, taking single quotes and bare keys of
 * letters, yet strict about structure and depth, where 64 levels pass and 65 do not. The later
 * tests also read the position that the calls hand back through their int argument.
 */
#include "bridge/json_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Wraps the value 1 in objects, one per level: two levels give {"a":{"a":1}}.
std::string NestedObjects(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += "{\"a\":";
  s += "1";
  s += std::string(static_cast<std::size_t>(levels), '}');
  return s;
}

struct Case {
  std::string name;
  std::string text;
  bool json;
};

TEST(JsonSplitIsJson, DecidesWhichTextsLookLikeJson) {
  const std::vector<Case> cases = {
      {"empty object", "{}", true},
      {"array of digits", "[1,2]", true},
      {"reply", R"({"state":"success","type":1})", true},
      {"nested object", R"({"a":{"b":1}})", true},
      {"nested array value", R"({"a":[1,2],"b":"c"})", true},
      {"escaped quote in a value", R"({"a":"x\"y"})", true},
      {"single quotes", "{'a':'b'}", true},
      {"bare key of letters", "{a:1}", true},
      {"whitespace between tokens", "{ \"a\" :\t\"b\" ,\r\n\"c\": 1}", true},
      {"64 levels", NestedObjects(64), true},
      {"empty text", "", false},
      {"one character", "{", false},
      {"letter outside any object", "abc}", false},
      {"character before the object", "x{}", false},
      {"character after the object", "{}x", false},
      {"missing colon", R"({"a" 1})", false},
      {"bare key with a digit", "{a1:1}", false},
      {"unclosed object", R"({"a":1)", false},
      {"unclosed array", "[1,2", false},
      {"letter in an array", "[1,a]", false},
      {"not JSON at all", "<html>500</html>", false},
      {"65 levels", NestedObjects(65), false},
      {"100,000 nested objects", NestedObjects(100000), false},
      {"100,000 nested brackets", std::string(100000, '[') + std::string(100000, ']'), false},
      {"100,000 nested braces", std::string(100000, '{') + std::string(100000, '}'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JsonSplit::IsJson(c.text), c.json);
  }
}

TEST(JsonSplitIsJson, RepeatedNestedValuesAreBoundedToo) {
  // Object and array openings alternate, 200,000 in all, so the depth limit has to hold across
  // both kinds.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "{\"a\":[";
  EXPECT_FALSE(JsonSplit::IsJson(deep + "1"));
}

TEST(JsonSplitIsJson, ReportsWhereTheFirstErrorIs) {
  // Positions count from 0: in {"a" 1} the brace is 0, and the 1 standing where a colon belongs is
  // 5. A valid text sets the position back to 0.
  int err = -1;
  EXPECT_FALSE(JsonSplit::IsJson(R"({"a" 1})", err));
  EXPECT_EQ(err, 5);
  EXPECT_TRUE(JsonSplit::IsJson(R"({"a":1})", err));
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(JsonSplit::IsJson(R"({"a":{"b" 2}})", err));
  EXPECT_EQ(err, 10);  // the "2" of the inner object
}

TEST(JsonSplitGetValueLength, MeasuresTheLeadingValue) {
  int err = -1;
  EXPECT_EQ(JsonSplit::GetValueLength(R"({"b":1}})", true, err), 7);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(JsonSplit::GetValueLength("[1,2],3", true, err), 5);
  EXPECT_EQ(JsonSplit::GetValueLength("", true, err), -1);
  // For this malformed object the result is the error position, not a length.
  EXPECT_EQ(JsonSplit::GetValueLength(R"({"a" 1})", true, err), 5);
  EXPECT_EQ(err, 5);
}

}  // namespace
