// Asset files: object trees built from descriptions, and errors that name
// the file and the place of the problem.

#include <gtest/gtest.h>

#include <variant>

#include "platform/assets.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"

namespace rw {
namespace {

using test::EngineTest;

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
  ASSERT_NE(ground, nullptr);
  EXPECT_NEAR(ground->localPosition().y, -2, 1e-6);
  EXPECT_FLOAT_EQ(ground->localRotation(), -90) << "design rotations are clockwise";
  ASSERT_NE(ground->renderer(), nullptr);
  EXPECT_FLOAT_EQ(ground->renderer()->size.x, 8);
  EXPECT_NEAR(ground->renderer()->color.b, 0.6, 1e-6);
  EXPECT_EQ(ground->renderer()->sorting_order, 2);
  EXPECT_TRUE(std::holds_alternative<BoxShape>(ground->collider2d()->shape));
  const auto& circle = std::get<CircleShape>(field->FindChild("ball")->collider2d()->shape);
  EXPECT_FLOAT_EQ(circle.radius, 0.3f);
  EXPECT_FALSE(field->FindChild("wedge")->activeSelf());
  EXPECT_NE(field->FindChild("button")->collider3d(), nullptr);
}

TEST(AssetsTest, ProblemsNameTheFileAndPlace) {
  struct Case {
    const char* text;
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
    Engine engine;
    try {
      BuildTree(engine, ParseAsset("seg.json", c.text), nullptr);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(e.file(), "seg.json");
    }
  }
}

TEST(AssetsTest, MissingFileIsAnError) {
  test::TempDir dir;
  const std::string saved = AssetsDir();
  SetAssetsDir(dir.path);
  EXPECT_THROW(LoadAsset("segments/none.json"), AssetError);
  dir.Write("ok.json", "{\"a\": 1, /* comments are allowed */ \"b\": [\"x\", \"y\"]}");
  const AssetNode ok = LoadAsset("ok.json");
  EXPECT_EQ(ok.RequireInt("a"), 1);
  EXPECT_EQ(ok.Strings("b"), (std::vector<std::string>{"x", "y"}));
  EXPECT_THROW(ok.RequireString("a"), AssetError);
  SetAssetsDir(saved);
}

}  // namespace
}  // namespace rw
