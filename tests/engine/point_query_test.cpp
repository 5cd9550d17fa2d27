#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/random.h"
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

namespace rw {
namespace {

// The index over the colliders gives the answer a plain walk over every
// collider gives: boxes of random sizes and depths over a wide strip, one
// far away, tested at random points.
TEST_F(PointQueryTest, IndexedQueryAgreesWithAWalkOverEveryCollider) {
  Random rng(11);
  struct Box {
    GameObject* object;
    float x, y, w, h, z;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < 60; ++i) {
    Box b{nullptr,
          rng.Range(-20.0f, 40.0f),
          rng.Range(-3.0f, 3.0f),
          rng.Range(0.1f, 9.0f),
          rng.Range(0.1f, 2.0f),
          static_cast<float>(rng.Range(-2, 2))};
    if (i == 59) b.x = 400;  // one far away stretches the grid
    b.object = engine.CreateObject("box");
    b.object->SetLocalPosition({b.x, b.y, b.z});
    b.object->AddCollider2D({BoxShape{{b.w, b.h}, {}}});
    boxes.push_back(b);
  }
  auto walk = [&](Vec2 p) -> GameObject* {
    const Box* best = nullptr;
    for (const Box& b : boxes) {  // creation order: a later one wins a tie in z
      if (std::fabs(p.x - b.x) > b.w * 0.5f || std::fabs(p.y - b.y) > b.h * 0.5f) continue;
      if (!best || b.z <= best->z) best = &b;
    }
    return best ? best->object : nullptr;
  };
  for (int i = 0; i < 5000; ++i) {
    const Vec2 p{rng.Range(-30.0f, 410.0f), rng.Range(-5.0f, 5.0f)};
    ASSERT_EQ(engine.OverlapPoint(p), walk(p)) << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace rw
