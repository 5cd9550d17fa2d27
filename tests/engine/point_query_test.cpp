#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/collider_index.h"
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

// Objects that move between queries (parents carrying many areas, single
// areas, some far past where the areas were, rotated and scaled): each
// query still gives what a walk over every collider with its transform of
// that moment gives.
TEST_F(PointQueryTest, QueriesAgreeWithAWalkWhileObjectsMove) {
  // Few colliders (all looked at after a move) and many (the moved ones
  // followed, cells fitted to the colliders).
  for (const int count : {80, 700}) {
    SCOPED_TRACE(std::to_string(count) + " areas");
    Random rng(23);
    std::vector<GameObject*> parents, areas;
    for (int i = 0; i < 4; ++i) {
      parents.push_back(engine.CreateObject("parent"));
      parents.back()->SetLocalPosition({rng.Range(-10.0f, 10.0f), rng.Range(-2.0f, 2.0f), 0});
    }
    for (int i = 0; i < count; ++i) {
      GameObject* parent = i % 5 == 0 ? nullptr : parents[static_cast<std::size_t>(i) % 4];
      GameObject* o = engine.CreateObject("area", parent);
      o->SetLocalPosition(
          {rng.Range(-8.0f, 8.0f), rng.Range(-3.0f, 3.0f), static_cast<float>(rng.Range(-1, 1))});
      o->AddCollider2D({BoxShape{{rng.Range(0.05f, 3.0f), rng.Range(0.05f, 1.0f)}, {}}});
      areas.push_back(o);
    }
    auto walk = [&](Vec2 p) -> GameObject* {
      GameObject* best = nullptr;
      for (GameObject* o : areas) {
        if (!ShapeContains(*o->collider2d(), o->WorldTransform().Inverse().Apply(p))) continue;
        const auto better = [&] {
          return o->WorldZ() < best->WorldZ() ||
                 (o->WorldZ() == best->WorldZ() &&
                  o->collider2d()->serial > best->collider2d()->serial);
        };
        if (!best || better()) best = o;
      }
      return best;
    };
    for (int round = 0; round < 150; ++round) {
      const int what = rng.Range(0, 3);
      GameObject* o = what == 0 ? parents[static_cast<std::size_t>(rng.Range(0, 3))]
                                : areas[static_cast<std::size_t>(rng.Range(0, count - 1))];
      const float far = rng.Range(0, 9) == 0 ? 60.0f : 1.0f;  // now and then well outside
      o->SetLocalPosition({rng.Range(-10.0f, 10.0f) * far, rng.Range(-3.0f, 3.0f), 0});
      if (what == 1) o->SetLocalRotation(rng.Range(-60.0f, 60.0f));
      if (what == 2) o->SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), 1});
      for (int q = 0; q < 10; ++q) {
        const Vec2 p{rng.Range(-25.0f, 25.0f), rng.Range(-6.0f, 6.0f)};
        ASSERT_EQ(engine.OverlapPoint(p), walk(p))
            << "round " << round << ": " << p.x << ", " << p.y;
      }
    }
    for (GameObject* o : parents) engine.Destroy(o);
    for (GameObject* o : areas)
      if (!o->parent()) engine.Destroy(o);
    engine.RunFrame(1.0 / 60);
  }
}

}  // namespace
}  // namespace rw
