#include <gtest/gtest.h>

#include <functional>

#include "support/engine_fixture.h"

namespace rw {
namespace {

class PointQueryTest : public test::EngineTest {};

// Each change is made after a query has filled the engine's collider cache;
// the next query must see it.
TEST_F(PointQueryTest, QueriesFollowEveryChangeMadeBetweenThem) {
  struct Case {
    const char* change;
    std::function<void(GameObject& parent, GameObject& area)> apply;
    bool hit_at_origin;
  };
  const Case cases[] = {
      {"nothing", [](GameObject&, GameObject&) {}, true},
      {"area moved",
       [](GameObject&, GameObject& a) {
         a.SetLocalPosition({3, 0, 0});
       },
       false},
      {"parent moved",
       [](GameObject& p, GameObject&) {
         p.SetLocalPosition({0, -2, 0});
       },
       false},
      {"parent scaled",
       [](GameObject& p, GameObject&) {
         p.SetLocalScale({0.1f, 0.1f, 1});
       },
       false},
      {"area rotated", [](GameObject&, GameObject& a) { a.SetLocalRotation(90); }, false},
      {"parent deactivated", [](GameObject& p, GameObject&) { p.SetActive(false); }, false},
      {"collider disabled", [](GameObject&, GameObject& a) { a.collider2d()->enabled = false; },
       false},
      {"collider replaced",
       [](GameObject&, GameObject& a) {
         a.AddCollider2D(Collider2D{CircleShape{0.2f, {1, 0}}});
       },
       false},
      {"area destroyed", [](GameObject&, GameObject& a) { a.engine().Destroy(&a); }, false},
  };
  for (const Case& c : cases) {
    GameObject* parent = engine.CreateObject("parent");
    GameObject* area = engine.CreateObject("area", parent);
    // A 4 x 0.5 bar whose right end covers (1.8, 0); rotated it leaves the origin's side.
    area->SetLocalPosition({1, 0, 0});
    area->AddCollider2D(Collider2D{BoxShape{{4, 0.5f}, {}}});
    ASSERT_EQ(engine.OverlapPoint({0.5f, 0}), area) << c.change;
    c.apply(*parent, *area);
    EXPECT_EQ(engine.OverlapPoint({0.5f, 0}) == area, c.hit_at_origin) << c.change;
    engine.Destroy(parent);
    RunFrames(1);
    EXPECT_EQ(engine.OverlapPoint({0.5f, 0}), nullptr) << c.change;
  }
}

// The cache refreshes only the entries whose chain moved: a move at any
// depth above the area must reach it, and moving back must too.
TEST_F(PointQueryTest, AMoveAnywhereAboveTheAreaReachesTheQuery) {
  for (int depth = 0; depth < 3; ++depth) {
    GameObject* top = engine.CreateObject("top");
    GameObject* middle = engine.CreateObject("middle", top);
    GameObject* area = engine.CreateObject("area", middle);
    area->AddCollider2D(Collider2D{BoxShape{{1, 1}, {}}});
    GameObject* other = engine.CreateObject("other");
    other->AddCollider2D(Collider2D{BoxShape{{1, 1}, {5, 5}}});
    GameObject* moved = depth == 0 ? top : depth == 1 ? middle : area;
    ASSERT_EQ(engine.OverlapPoint({0, 0}), area) << depth;
    moved->SetLocalPosition({3, 0, 0});
    EXPECT_EQ(engine.OverlapPoint({0, 0}), nullptr) << depth;
    EXPECT_EQ(engine.OverlapPoint({3, 0}), area) << depth;
    other->SetLocalPosition({-5, -3, 0});  // another chain moving leaves this one as it is
    EXPECT_EQ(engine.OverlapPoint({3, 0}), area) << depth;
    EXPECT_EQ(engine.OverlapPoint({0, 2}), other) << depth;
    moved->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(engine.OverlapPoint({0, 0}), area) << depth;
    engine.Destroy(top);
    engine.Destroy(other);
    RunFrames(1);
  }
}

}  // namespace
}  // namespace rw
