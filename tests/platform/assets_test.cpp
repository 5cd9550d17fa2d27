// Asset files: object trees built from descriptions, and errors that name
// the file and the place of the problem.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/assets.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"

namespace rw {
namespace {

using test::EngineTest;

// Design units are hundredths of a world unit and the design's y axis points down, so the root's
// [400, 240] is expected at (4, -2.4). Sizes and radii are scaled but never flipped: a width of
// 800 becomes 8 and a radius of 30 becomes 0.3.
TEST_F(EngineTest, BuildTreeConvertsDesignUnitsToWorld) {
  const AssetNode root = ParseAsset("seg.json", R"({
    "name": "Field0", "position": [400, 240],
    "children": [
      {"name": "ground", "position": [0, 200], "rotation": 90,
       "sprite": {"size": [800, 80], "color": "#336699", "layer": "Scene", "order": 2},
       "collider": {"box": [800, 80]}},
      {"name": "ball", "position": [-100, -50], "collider": {"circle": 30}},
      {"name": "wedge", "active": false, "collider": {"polygon": [[0, 0], [50, 0], [0, 50]]}},
      {"name": "button", "button_box": [120, 60]}
    ]})");
  GameObject* field = BuildTree(engine, root, nullptr);
  EXPECT_EQ(field->name(), "Field0");
  EXPECT_NEAR(field->position().x, 4, 1e-6);
  EXPECT_NEAR(field->position().y, -2.4, 1e-6);
  GameObject* ground = field->FindChild("ground");
  // An ASSERT, not an EXPECT, because the lines below dereference the pointer and a missing child
  // must end the test here.
  ASSERT_NE(ground, nullptr);
  // A child's position is relative to its parent, so [0, 200] gives a local y of -2 whatever the
  // root's own position is.
  EXPECT_NEAR(ground->localPosition().y, -2, 1e-6);
  EXPECT_FLOAT_EQ(ground->localRotation(), -90) << "design rotations are clockwise";
  ASSERT_NE(ground->renderer(), nullptr);
  EXPECT_FLOAT_EQ(ground->renderer()->size.x, 8);
  // Hex colour channels are divided by 255: the blue byte 0x99 is 153, and 153 / 255 = 0.6.
  EXPECT_NEAR(ground->renderer()->color.b, 0.6, 1e-6);
  EXPECT_EQ(ground->renderer()->sorting_order, 2);
  EXPECT_TRUE(std::holds_alternative<BoxShape>(ground->collider2d()->shape));
  // std::get throws when the variant holds another shape, so this line also checks that the ball's
  // collider became a circle.
  const auto& circle = std::get<CircleShape>(field->FindChild("ball")->collider2d()->shape);
  EXPECT_FLOAT_EQ(circle.radius, 0.3f);
  // An inactive child is still built and still found by name; only its active flag is off.
  EXPECT_FALSE(field->FindChild("wedge")->activeSelf());
  // A "button_box" gives the object a 3D collider, while the "collider" entries above give 2D
  // ones.
  EXPECT_NE(field->FindChild("button")->collider3d(), nullptr);
}

TEST(AssetsTest, ProblemsNameTheFileAndPlace) {
  struct Case {
    const char* text;
    // Only a part of the whole message. It is looked for with find, so a case can leave out the
    // file name or the path where they are not its point.
    const char* message;
  } cases[] = {
      {"{", "seg.json: not valid JSON"},
      {"[1]", "one JSON object"},
      {R"({"children": [{"collider": {"box": [1]}}]})",
       "root.children[0].collider.box: expected [x, y]"},
      {R"({"collider": {"circle": -1}})", "radius must be positive"},
      {R"({"collider": {"cone": 1}})", "expected \"box\", \"circle\" or \"polygon\""},
      {R"({"position": ["a", 1]})", "root.position[0]: expected a number, found a string"},
      {R"({"sprite": {"texture": "nope"}})", "no texture named 'nope'"},
      {R"({"sprite": {"color": "#12"}})", "expected a colour"},
      {R"({"sprite": {"color": "#12zz56"}})", "root.sprite.color: bad hex digit in colour"},
      {R"({"sprite": {"color": [1, 1]}})", "expected a colour [r, g, b, a]"},
      {R"({"sprite": {"order": 1.5}})", "root.sprite.order: expected a whole number"},
      {R"({"active": 1})", "expected true or false"},
  };
  for (const Case& c : cases) {
    // Each case gets its own engine, so objects made before a tree was refused cannot reach the
    // next case.
    Engine engine;
    try {
      // Either call may refuse the text: parsing rejects bad syntax and a root that is not an
      // object, building rejects values of the wrong kind. Both must throw the same error type.
      BuildTree(engine, ParseAsset("seg.json", c.text), nullptr);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const AssetError& e) {
      // The message is printed on failure because a bare "npos" would not show what was thrown
      // instead.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(e.file(), "seg.json");
    }
  }
}

TEST(AssetsTest, MissingFileIsAnError) {
  test::TempDir dir;
  // The assets directory is shared by the whole process, so the old value is kept here and put
  // back at the end. Without that, later tests would load their files from this test's directory.
  const std::string saved = AssetsDir();
  SetAssetsDir(dir.path);
  // LoadAsset resolves its name against the directory just set, where nothing has been written
  // yet.
  EXPECT_THROW(LoadAsset("segments/none.json"), AssetError);
  dir.Write("ok.json", "{\"a\": 1, /* comments are allowed */ \"b\": [\"x\", \"y\"]}");
  const AssetNode ok = LoadAsset("ok.json");
  EXPECT_EQ(ok.RequireInt("a"), 1);
  EXPECT_EQ(ok.Strings("b"), (std::vector<std::string>{"x", "y"}));
  // "a" exists but holds a number. The reader refuses it and does not turn 1 into "1".
  EXPECT_THROW(ok.RequireString("a"), AssetError);
  SetAssetsDir(saved);
}

// A string's bytes, those outside printable ASCII in hex.
std::string Bytes(const std::string& text) {
  std::string s;
  for (const char c : text) {
    // Plain char may be signed. Without this cast a byte such as 0xc3 would be negative, fail the
    // range test below and print as ffffffc3.
    const auto byte = static_cast<unsigned char>(c);
    // The escape takes four characters and a terminator, so eight bytes are enough for any value
    // of byte.
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    // Quotes and backslashes are printable and pass through without an escape, so the expected
    // texts below hold them bare. 0x7f is not printable and comes out as \x7f.
    s += byte >= 0x20 && byte < 0x7f ? std::string(1, c) : std::string(hex);
  }
  return s;
}

// Everything a reader can learn of a document through AssetNode, as text:
// objects in Keys() order, numbers as AsFloat gives them (and AsInt where
// it accepts them, "~" where it does not).
std::string Dump(const AssetNode& n) {
  // Null is settled first, so the typed readers further down see only booleans, strings and
  // numbers.
  if (n.IsNull()) return "null";
  if (n.IsObject()) {
    std::string s = "{";
    // A comma goes before each member but the first. Even an empty key adds its colon, so s is
    // longer than the lone brace as soon as one member is in.
    for (const std::string& key : n.Keys())
      s += (s.size() > 1 ? "," : "") + Bytes(key) + ":" + Dump(n[key]);
    return s + "}";
  }
  if (n.IsArray()) {
    std::string s = "[";
    for (std::size_t i = 0; i < n.size(); ++i) s += (i ? "," : "") + Dump(n.at(i));
    return s + "]";
  }
  // The type of a scalar is found by trying the readers in turn. An AssetError here means only
  // "not this type", so it is swallowed and the next reader is tried. This works because no reader
  // converts from another type.
  try {
    return n.AsBool() ? "true" : "false";
  } catch (const AssetError&) {
  }
  try {
    return "\"" + Bytes(n.AsString()) + "\"";
  } catch (const AssetError&) {
  }
  try {
    // The range is checked before the value is narrowed to float: 1000000001 would round to
    // exactly 1e9, which is accepted, yet the cases below expect it to be refused.
    const float f = n.AsFloat();
    char text[32];
    // Nine significant digits tell any two floats apart, so rounding shows: 0.1 reads as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    std::string s = text;
    try {
      // AsInt throws before anything is appended, so s still holds just the float when "~" is
      // added: 3.0 gives "3=3" and 1.5 gives "1.5~". The integer carries the float's rounding, so
      // 16777217 gives 16777216 in both places.
      s += "=" + std::to_string(n.AsInt());
    } catch (const AssetError&) {
      s += "~";
    }
    return s;
  } catch (const AssetError& e) {
    // Keeps the text after the last ": ", which drops the path: "root.n[2]: number out of range"
    // becomes "(number out of range)". A bad number thus shows in its place and the rest of the
    // document is still dumped.
    return "(" + e.problem().substr(e.problem().rfind(": ") + 2) + ")";
  }
}

// Documents at the edges of JSON: what a reader gets from each, or the
// message that refuses the file.
TEST(AssetsTest, TrickyDocumentsReadAsTheyAlwaysHave) {
  using namespace std::string_literals;
  std::string deep_ok, deep_bad;
  for (int i = 0; i < 127; ++i) deep_ok += "{\"a\":";
  deep_ok += "[]" + std::string(127, '}');
  deep_bad = "{\"a\":" + deep_ok + "}";
  std::string deep_ok_read;
  for (int i = 0; i < 127; ++i) deep_ok_read += "{a:";
  deep_ok_read += "[]" + std::string(127, '}');
  struct Case {
    std::string text;
    std::string read;  // Dump of the root, or the whole message of the refusal
  } cases[] = {
      // Keys come sorted by byte (unsigned), a repeated key keeps its last value.
      {R"({"b": 1, "a": 2, "\u00e9": 3, "Z": 4, "": {}, "e": []})",
       "{:{},Z:4=4,a:2=2,b:1=1,e:[],\\xc3\\xa9:3=3}"},
      {R"({"a": 1, "b": 2, "a": "x", "b": {"c": 1}, "b": [true]})", "{a:\"x\",b:[true]}"},
      {R"({"t": true, "f": false, "z": null})", "{f:false,t:true,z:null}"},
      // Numbers: integers and floats alike as AsFloat reads them.
      {R"({"n": [0, -0, -0.0, 3.0, 1.5, 1e2, 1E-2, -12.5e+1, 117.0, 0.1, 16777217, 123456789]})",
       "{n:[0=0,0=0,-0=0,3=3,1.5~,100=100,0.00999999978~,-125=-125,117=117,0.100000001~,"
       "16777216=16777216,123456792=123456792]}"},
      {R"({"n": [1e9, -1e9, 1000000001, 1e-400, 1e-40, 18446744073709551616,
                 -9223372036854775809, 9007199254740993e-9, 0.000000000000000000000000000001e30]})",
       "{n:[1e+09=1000000000,-1e+09=-1000000000,(number out of range),0=0,9.9999461e-41~,"
       "(number out of range),(number out of range),9007199=9007199,1=1]}"},
      // Digits that are all zero, whatever the exponent.
      {R"({"n": [0e-40, -0.0e-30, 0.000e99]})", "{n:[0=0,-0=0,0=0]}"},
      // A number too large for a double refuses the file.
      {R"({"n": 1e400})", "seg.json: not valid JSON"},
      {R"({"n": 1.8e308})", "seg.json: not valid JSON"},
      {R"({"n": -1e400})", "seg.json: not valid JSON"},
      {"{\"n\": 1" + std::string(400, '0') + "}", "seg.json: not valid JSON"},
      // A long fraction does not bring a huge exponent back into range.
      {"{\"n\": 0." + std::string(99999, '0') + "1e200000}", "seg.json: not valid JSON"},
      {"{\"n\": 0." + std::string(99999, '0') + "1e100005}", "{n:100000=100000}"},
      // Strings: escapes, \u with surrogate pairs, a NUL, UTF-8 as it is.
      {R"({"s": ["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20AC\ud83d\uDE00", "\u0000x", "é€😀", "\u007f"]})",
       "{s:[\"\"\\/\\x08\\x0c\\x0a\\x0d\\x09\",\"A\\xc3\\xa9\\xe2\\x82\\xac\\xf0\\x9f\\x98\\x80\","
       "\"\\x00x\",\"\\xc3\\xa9\\xe2\\x82\\xac\\xf0\\x9f\\x98\\x80\",\"\\x7f\"]}"},
      // Comments, white space, a byte order mark, a NUL after the object.
      {"// c\n{\"a\"/* x */:1 // y\r,\"b\":/**/2/***/}/* z */ // end", "{a:1=1,b:2=2}"},
      {"\t\r\n {\"a\" : [ 1 , 2 ] }\n", "{a:[1=1,2=2]}"},
      {"\xEF\xBB\xBF{\"a\":1}", "{a:1=1}"},
      {"{\"a\":1}\0junk"s, "{a:1=1}"},
      // The text ends at the NUL: what follows it is not read for nesting either.
      {"{\"a\":1}\0"s + std::string(200, '['), "{a:1=1}"},
      {"{\"a\":1} //x\0{"s, "seg.json: not valid JSON"},
      {R"({"a": "[[[[[[[[[[", "b": "\"{{{{"})", "{a:\"[[[[[[[[[[\",b:\"\"{{{{\"}"},
      {deep_ok, deep_ok_read},
      // Refusals of the whole file.
      {deep_bad, "seg.json: nests deeper than 128 levels"},
      {"{\"a\":[" + std::string(200, '[') + "]}", "seg.json: nests deeper than 128 levels"},
      {"[1]", "seg.json: the file must hold one JSON object"},
      {"\"s\"", "seg.json: the file must hold one JSON object"},
      {"null", "seg.json: the file must hold one JSON object"},
      {"", "seg.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string read;
    try {
      read = Dump(ParseAsset("seg.json", c.text));
    } catch (const AssetError& e) {
      read = e.what();
    }
    EXPECT_EQ(read, c.read) << c.text;
  }
  // Not JSON: each of these is refused as a whole.
  for (const std::string& text : {
           "{"s,
           "{\"a\":1,}"s,
           "{\"a\" 1}"s,
           "{'a':1}"s,
           "{\"a\":01}"s,
           "{\"a\":1.}"s,
           "{\"a\":.5}"s,
           "{\"a\":-}"s,
           "{\"a\":1e}"s,
           "{\"a\":1e+}"s,
           "{\"a\":+1}"s,
           "{\"a\":NaN}"s,
           "{\"a\":Infinity}"s,
           "{\"a\":tru}"s,
           "{\"a\":nul}"s,
           "{\"a\":1}x"s,
           "{\"a\":1}{}"s,
           "{\"a\":[1 2]}"s,
           "{\"a\":[1,]}"s,
           "{,}"s,
           "{\"a\"}"s,
           "{1:2}"s,
           "{\"a\":\"\x01\"}"s,
           "{\"a\":\"................\x1f\"}"s,
           "{\"a\":\"\t\"}"s,
           "{\"a\":\"\0\"}"s,
           "{\"a\":\"\xC0\xAF\"}"s,
           "{\"a\":\"\xC1\xBF\"}"s,
           "{\"a\":\"\xE0\x9F\xBF\"}"s,
           "{\"a\":\"\xED\xA0\x80\"}"s,
           "{\"a\":\"\xF0\x8F\xBF\xBF\"}"s,
           "{\"a\":\"\xF4\x90\x80\x80\"}"s,
           "{\"a\":\"\xF5\x80\x80\x80\"}"s,
           "{\"a\":\"\xE2\x82\"}"s,
           "{\"a\":\"\x80\"}"s,
           "{\"a\":\"\\ud800\"}"s,
           "{\"a\":\"\\udc00\"}"s,
           "{\"a\":\"\\ud800\\u0041\"}"s,
           "{\"a\":\"\\ud800x\"}"s,
           "{\"a\":\"\\x\"}"s,
           "{\"a\":\"\\u12g4\"}"s,
           "{\"a\":\"\\u12\"}"s,
           "{\"a\":\"abc}"s,
           "/* open {\"a\":1}"s,
           "{\"a\":1} /"s,
           "{\"a\":1} /x"s,
           "\xEF\xBB{}"s,
           " \xEF\xBB\xBF{}"s,
           "{\"a\":1\0}"s,
           "{\"a\":\xff}"s,
           "\0{}"s,
           "{\"a\":1}\x01"s,
       }) {
    try {
      ParseAsset("seg.json", text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const AssetError& e) {
      EXPECT_EQ(std::string(e.what()), "seg.json: not valid JSON") << text;
    }
  }
}

// A reader's mistake names the place in the file, found through repeated
// keys, nested lists and escaped keys alike.
TEST(AssetsTest, ReadersProblemsNameThePlace) {
  // "k" is given twice and only the last, the object, can be read, so paths through root.k must
  // lead into that one.
  const AssetNode root = ParseAsset("seg.json", R"({
    "a": {"b": [0, 1, 2, "x"], "c": [[1, [2, null]]], "big": 1e20, "half": 2.5},
    "k": 1, "k": {"m": true}, "q\"r": {"s": "t"}, "z": null})");
  struct Case {
    // The lambdas capture root by reference and run in the loop below, while root is still alive.
    // Looking up an absent key does not throw: root["a"]["zz"] gives a node that remembers its
    // path, and the error comes when AsFloat finds nothing there. Looking up a key in a list
    // throws at once.
    std::function<void()> read;
    const char* message;
  } cases[] = {
      {[&] { root["a"]["b"].at(3).AsFloat(); },
       "seg.json: root.a.b[3]: expected a number, found a string"},
      {[&] { root["a"]["zz"].AsFloat(); }, "seg.json: root.a.zz: expected a number, found nothing"},
      {[&] { root["a"].RequireInt("q"); }, "seg.json: root.a.q: missing"},
      {[&] { root["k"]["m"].AsString(); },
       "seg.json: root.k.m: expected a string, found a boolean"},
      {[&] { root["a"]["c"].at(0).at(1).at(1).AsFloat(); },
       "seg.json: root.a.c[0][1][1]: expected a number, found null"},
      {[&] { root["a"]["c"].at(0).at(1).at(2); }, "seg.json: root.a.c[0][1]: index 2 out of range"},
      {[&] { root["a"]["b"]["x"]; }, "seg.json: root.a.b: expected an object"},
      {[&] { root["a"].Int("big", 0); }, "seg.json: root.a.big: number out of range"},
      {[&] { root["a"].Int("half", 0); }, "seg.json: root.a.half: expected a whole number"},
      {[&] { root["q\"r"]["s"].AsFloat(); },
       "seg.json: root.q\"r.s: expected a number, found a string"},
      {[&] { root.RequireObject("k")["m"].RequireArray("n"); },
       "seg.json: root.k.m: expected an object"},
      {[&] { root.RequireArray("q\"r"); }, "seg.json: root.q\"r: expected a list"},
      {[&] { root["a"].Strings("b"); }, "seg.json: root.a.b[0]: expected a string, found a number"},
      {[&] { root.ColorOf("q\"r", {}); }, "seg.json: root.q\"r: expected a colour [r, g, b, a]"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no error, expected: " << c.message;
    } catch (const AssetError& e) {
      // Compared in full, so the file, the path and the wording all have to match.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // A null stands for an absent value where a fallback is given.
  EXPECT_TRUE(root.Has("z"));
  // Has reports the key as present although its value is null, yet Float falls back to 7. The
  // Require form has no fallback and throws.
  EXPECT_FLOAT_EQ(root.Float("z", 7), 7);
  EXPECT_THROW(root.RequireFloat("z"), AssetError);
  EXPECT_EQ(root["a"]["b"].size(), 4u);
  EXPECT_EQ(root["a"].size(), 0u) << "an object has no length";
  // Keys come in byte order, not file order: "c" stands before "big" in the text but after it
  // here.
  EXPECT_EQ(root["a"].Keys(), (std::vector<std::string>{"b", "big", "c", "half"}));
}

}  // namespace
}  // namespace rw
