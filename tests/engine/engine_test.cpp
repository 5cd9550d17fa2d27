// The engine core: frame order, deferred destruction, checked handles,
// named messages, pointer callbacks, the point query and waiting tasks.
//
// Sections: the frame and destruction; messages and exceptions; activation
// and the hierarchy; transforms, colliders and the point query; pointer
// presses; screen and world points; waiting tasks; focus and quit;
// immediate drawing; random numbers and parameter tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/engine_fixture.h"

namespace rw {
namespace {

using test::EngineTest;

// Records every hook it receives into a shared journal.
class Probe : public Behaviour {
 public:
  // The journal is borrowed and has to outlive the probe, which writes to it as late as OnDestroy.
  Probe(std::vector<std::string>* journal, std::string tag)
      : journal_(journal), tag_(std::move(tag)) {}
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void LateUpdate() override { Note("late"); }
  void OnPostRender() override { Note("post"); }
  void OnEnable() override { Note("enable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnMouseDown() override { Note("down"); }
  void OnMouseDrag() override { Note("drag"); }
  void OnMouseUp() override { Note("up"); }
  void OnApplicationFocus(bool f) override { Note(f ? "focus1" : "focus0"); }
  void OnApplicationQuit() override { Note("quit"); }

 private:
  void Note(const char* what) { journal_->push_back(tag_ + ":" + what); }
  std::vector<std::string>* journal_;
  std::string tag_;
};

// Phases run across objects and not object by object: b has started before a gets its first
// Update, so a hook may count on the earlier phase being over for both.
TEST_F(EngineTest, FrameRunsHooksInOrderAcrossObjects) {
  auto& j = journal;
  engine.CreateObject("a")->AddBehaviour<Probe>(&j, "a");
  engine.CreateObject("b")->AddBehaviour<Probe>(&j, "b");
  RunFrames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"a:enable", "b:enable", "a:start", "b:start", "a:update",
                                         "b:update", "a:late", "b:late", "a:post", "b:post"}));
}

// The first frame runs at time 0 and the later ones add a sixtieth of a second each, so 61 frames
// reach 1.0. The finer clock is compared because a tolerance of 1e-9 is tighter than a float can
// hold near 1.
TEST_F(EngineTest, TimeStartsAtZeroAndAdvancesByFrame) {
  RunFrames(1);
  EXPECT_EQ(engine.time(), 0.0f);
  RunFrames(60);
  EXPECT_NEAR(engine.precise_time(), 1.0, 1e-9);
}

// Destroy only marks the object; the removal comes with the next frame. Handles are taken
// beforehand, as the raw pointers must not be used after that. The child goes with its parent
// though only the parent was named.
TEST_F(EngineTest, DestroyIsDeferredAndInvalidatesHandles) {
  auto& j = journal;
  GameObject* parent = engine.CreateObject("parent");
  GameObject* child = engine.CreateObject("child", parent);
  child->AddBehaviour<Probe>(&j, "c");
  RunFrames(1);
  const ObjectRef parent_ref = parent->ref(), child_ref = child->ref();
  engine.Destroy(parent);
  EXPECT_EQ(parent_ref.get(), parent) << "still there until the frame ends";
  j.clear();
  RunFrames(1);
  EXPECT_EQ(j, std::vector<std::string>{"c:destroy"})
      << "a destroyed subtree takes no further part in the frame";
  EXPECT_EQ(parent_ref.get(), nullptr);
  EXPECT_EQ(child_ref.get(), nullptr);
  // Slots are reused with a new generation; the old handles stay dead.
  engine.CreateObject("new1");
  engine.CreateObject("new2");
  EXPECT_EQ(parent_ref.get(), nullptr);
  EXPECT_EQ(child_ref.get(), nullptr);
  EXPECT_EQ(engine.object_count(), 2u);
}

TEST_F(EngineTest, DestroyingAChildDetachesItFromALiveParent) {
  GameObject* parent = engine.CreateObject("parent");
  GameObject* child = engine.CreateObject("child", parent);
  engine.Destroy(child);
  RunFrames(1);
  EXPECT_TRUE(parent->children().empty());
  EXPECT_EQ(engine.object_count(), 1u);
}

// The second object is destroyed while the first is being removed, yet one frame takes both away,
// so the removal step has to pick up objects added while it runs.
TEST_F(EngineTest, EndOfLifeStepMayDestroyMoreObjects) {
  struct Chain : Behaviour {
    explicit Chain(GameObject* next) : next_(next) {}
    void OnDestroy() override { Engine::Current().Destroy(next_.get()); }
    ObjectRef next_;
  };
  GameObject* second = engine.CreateObject("second");
  engine.CreateObject("first")->AddBehaviour<Chain>(second);
  engine.Destroy(engine.Find("first"));
  RunFrames(1);
  EXPECT_EQ(engine.object_count(), 0u);
}

// The handler is registered in the constructor, so messages can arrive before a frame has run
// Start. A message sent without a value is recorded as -1, the fallback given to AsInt.
class Messenger : public Behaviour {
 public:
  Messenger() {
    OnMessage("Hit", [this](const Value& v) { received.push_back(v.AsInt(-1)); });
  }
  std::vector<int> received;
};

TEST_F(EngineTest, NamedMessagesReachEveryHandlerOnTheTarget) {
  GameObject* o = engine.CreateObject("target");
  auto* a = o->AddBehaviour<Messenger>();
  auto* b = o->AddBehaviour<Messenger>();
  EXPECT_TRUE(engine.SendMessage(o, "Hit", 7));
  EXPECT_TRUE(engine.SendMessage(o, "Hit"));
  EXPECT_EQ(a->received, (std::vector<int>{7, -1}));
  EXPECT_EQ(b->received, (std::vector<int>{7, -1}));
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(EngineTest, MessageWithoutReceiverIsLoggedNotFatal) {
  test::ExpectErrorLine("'Nobody' has no receiver");
  test::ExpectErrorLine("'Hit' has no receiver on a destroyed object");
  GameObject* o = engine.CreateObject("target");
  struct Case {
    ObjectRef target;
    bool require;
    int errors;
  } cases[] = {{o, true, 1}, {o, false, 0}, {ObjectRef(), true, 1}};
  // SendMessage returns false when nobody takes the message; the require flag decides only whether
  // that is logged as an error too. An empty handle is treated the same way as a target without a
  // receiver.
  for (const Case& c : cases) {
    log.clear();
    EXPECT_FALSE(engine.SendMessage(c.target, "Nobody", {}, c.require));
    EXPECT_EQ(ErrorCount(), c.errors);
  }
  const ObjectRef gone = o->ref();
  engine.Destroy(o);
  RunFrames(1);
  log.clear();
  EXPECT_FALSE(engine.SendMessage(gone, "Hit"));
  EXPECT_TRUE(LogContains("destroyed"));
}

// The thrower is made first, so its Update runs before the probe's; p:update in the journal shows
// that the pass went on after the exception.
TEST_F(EngineTest, ExceptionInAHookEndsOnlyThatCallback) {
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  test::ExpectErrorLine("Update failed: boom");
  auto& j = journal;
  engine.CreateObject("t")->AddBehaviour<Thrower>();
  engine.CreateObject("p")->AddBehaviour<Probe>(&j, "p");
  RunFrames(1);
  EXPECT_TRUE(LogContains("boom"));
  EXPECT_NE(std::find(j.begin(), j.end(), "p:update"), j.end());
}

// An inactive parent silences the child completely, Start included. SetActive then sends the
// enable hook at once, before another frame, and Start still has to wait for one.
TEST_F(EngineTest, InactiveObjectsSkipHooksAndGetEnableOnActivation) {
  auto& j = journal;
  GameObject* parent = engine.CreateObject("parent");
  parent->SetActive(false);
  engine.CreateObject("child", parent)->AddBehaviour<Probe>(&j, "c");
  RunFrames(2);
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(engine.Find("child"), nullptr) << "Find sees only active objects";
  parent->SetActive(true);
  EXPECT_EQ(j, std::vector<std::string>{"c:enable"});
  EXPECT_EQ(engine.Find("child"), parent->children()[0]);
}

// An object is active when its own flag and those of its ancestors are on. The steps build on each
// other and must stay in order: turning the root on again does not help the child, whose own flag
// went off one step before.
TEST_F(EngineTest, HierarchyStateFollowsFlagsAndParentsAtEveryDepth) {
  GameObject* root = engine.CreateObject("root");
  GameObject* child = engine.CreateObject("child", root);
  GameObject* grandchild = engine.CreateObject("grandchild", child);
  GameObject* holder = engine.CreateObject("holder");
  holder->SetActive(false);
  struct Step {
    const char* what;
    std::function<void()> apply;
    bool child_active, grandchild_active;
  };
  const Step steps[] = {
      {"root off", [&] { root->SetActive(false); }, false, false},
      {"child off under an inactive root", [&] { child->SetActive(false); }, false, false},
      {"root on, child still off", [&] { root->SetActive(true); }, false, false},
      {"child on", [&] { child->SetActive(true); }, true, true},
      {"child under an inactive holder", [&] { child->SetParent(holder); }, false, false},
      {"holder on", [&] { holder->SetActive(true); }, true, true},
      {"holder off, child back to the root",
       [&] {
         holder->SetActive(false);
         child->SetParent(root);
       },
       true, true},
      {"grandchild to the scene root", [&] { grandchild->SetParent(nullptr); }, true, true},
  };
  for (const Step& s : steps) {
    s.apply();
    EXPECT_EQ(child->activeInHierarchy(), s.child_active) << s.what;
    EXPECT_EQ(grandchild->activeInHierarchy(), s.grandchild_active) << s.what;
  }
}

// Scale comes first, then rotation, then the parent's position: local (1, 0) becomes (2, 0), turns
// to (0, 2) and lands at (1, 4). SetPosition goes the other way, so world (0, 0) amounts to local
// (-1, 0.5).
TEST_F(EngineTest, WorldTransformFollowsParentScaleAndRotation) {
  GameObject* parent = engine.CreateObject("parent");
  parent->SetLocalPosition({1, 2, 0});
  parent->SetLocalScale({2, 2, 1});
  parent->SetLocalRotation(90);
  GameObject* child = engine.CreateObject("child", parent);
  child->SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(child->position().x, 1, 1e-5);
  EXPECT_NEAR(child->position().y, 4, 1e-5);
  child->SetPosition({0, 0, 0});
  EXPECT_NEAR(child->position().x, 0, 1e-5);
  EXPECT_NEAR(child->position().y, 0, 1e-5);
  GameObject* moved = engine.CreateObject("moved");
  moved->SetLocalPosition({5, 5, 0});
  moved->SetParent(parent, /*keep_world=*/true);
  EXPECT_NEAR(moved->position().x, 5, 1e-5);
  EXPECT_NEAR(moved->position().y, 5, 1e-5);
}

// A smaller z counts as nearer, and between equal z the object made last wins. The current winner
// is taken out twice, by its collider and then by its object, without a frame in between, so the
// query reads the live state.
TEST_F(EngineTest, PointQueryPrefersNearestThenNewest) {
  auto box = [&](const char* name, float z) {
    GameObject* o = engine.CreateObject(name);
    o->SetLocalPosition({0, 0, z});
    o->AddCollider2D({BoxShape{{2, 2}, {}}});
    return o;
  };
  GameObject* old_near = box("old_near", -1);
  GameObject* newer_near = box("newer_near", -1);
  box("far", 0);
  EXPECT_EQ(engine.OverlapPoint({0.5f, 0.5f}), newer_near);
  newer_near->collider2d()->enabled = false;
  EXPECT_EQ(engine.OverlapPoint({0.5f, 0.5f}), old_near);
  old_near->SetActive(false);
  EXPECT_EQ(engine.OverlapPoint({0.5f, 0.5f})->name(), "far");
  EXPECT_EQ(engine.OverlapPoint({3, 3}), nullptr);
}

// The outside points lie within the shapes' bounding boxes, so a box test alone would fail. For
// the circle of radius 1, offset (0.7, 0.7) gives 0.98 and is inside, (0.8, 0.8) gives 1.28 and is
// outside. In the triangle x + y may reach 2: 0.5 + 0.5 passes, 1.5 + 1.5 does not.
TEST_F(EngineTest, ColliderShapes) {
  GameObject* circle = engine.CreateObject("circle");
  circle->AddCollider2D({CircleShape{1, {}}});
  circle->SetLocalPosition({10, 0, 0});
  GameObject* tri = engine.CreateObject("tri");
  tri->AddCollider2D({PolygonShape{{{0, 0}, {2, 0}, {0, 2}}, {}}});
  tri->SetLocalPosition({-10, 0, 0});
  struct Case {
    Vec2 p;
    std::string expect;  // empty: no collider
  } cases[] = {
      {{10.7f, 0.7f}, "circle"}, {{10.8f, 0.8f}, ""}, {{-9.5f, 0.5f}, "tri"}, {{-8.5f, 1.5f}, ""}};
  for (const Case& c : cases) {
    GameObject* hit = engine.OverlapPoint(c.p);
    EXPECT_EQ(hit ? hit->name() : "", c.expect) << c.p.x << "," << c.p.y;
  }
}

// The press fixes the target, and the release goes to it wherever the pointer is by then.
// went_down holds for one frame: the second frame already shows it cleared while the button is
// still held.
TEST_F(EngineTest, PressDragReleaseReachThePressedObjectWherever) {
  GameObject* cam = engine.CreateObject("camera");
  cam->AddCamera();
  engine.SetMainCamera(cam);
  auto& j = journal;
  GameObject* button = engine.CreateObject("button");
  button->AddCollider3D({{1, 1}, {}});
  button->AddBehaviour<Probe>(&j, "b");
  RunFrames(1);
  j.clear();
  Press(400, 240);  // the screen centre is world (0, 0)
  RunFrames(1);
  EXPECT_TRUE(engine.pointer().went_down);
  RunFrames(1);
  EXPECT_FALSE(engine.pointer().went_down);
  Release(10, 10);  // far from the button
  RunFrames(1);
  EXPECT_TRUE(engine.pointer().went_up);
  // The journal also holds notes from the frame hooks, so only the pointer hooks are kept for the
  // comparison.
  std::vector<std::string> input;
  for (const auto& e : j)
    if (e == "b:down" || e == "b:drag" || e == "b:up") input.push_back(e);
  EXPECT_EQ(input, (std::vector<std::string>{"b:down", "b:drag", "b:up"}));
}

TEST_F(EngineTest, PressGoesToWhatIsDrawnOnTopNotToNewerScenery) {
  // A button on the UI layer, its image on a child; scenery made later
  // overlaps it with a 2D collider and a sprite on a lower layer.
  GameObject* button = engine.CreateObject("button");
  button->AddCollider3D({{1, 1}, {}});
  engine.CreateObject("image", button)->AddRenderer().sorting_layer = "UI";
  GameObject* block = engine.CreateObject("block");
  block->AddCollider2D({BoxShape{{4, 4}, {}}});
  block->AddRenderer().sorting_layer = "Scene";
  // The button has no renderer of its own; its child's image on the UI layer ranks it above the
  // block, though the block is newer.
  EXPECT_EQ(engine.PointerTarget({0, 0}), button);
  EXPECT_EQ(engine.OverlapPoint({0, 0}), block) << "the physics query ignores drawing";
  GameObject* window = engine.CreateObject("window surface");
  window->AddCollider3D({{8, 5}, {}});
  window->AddRenderer().sorting_layer = "Window";
  EXPECT_EQ(engine.PointerTarget({0, 0}), window);
}

// Half the width is 2.4 * 5 / 3 = 4, so with the camera at x = 1 the left edge is -3. Screen y
// grows downwards, hence 0 is the top at +2.4. The fixed numbers are needed beside the round trip,
// which would also pass if both directions left out the camera position.
TEST_F(EngineTest, ScreenAndWorldPointsRoundTrip) {
  GameObject* cam = engine.CreateObject("camera");
  cam->AddCamera();  // orthographic size 2.4, aspect 5:3: the 8 x 4.8 stage
  cam->SetLocalPosition({1, 0, -10});
  engine.SetMainCamera(cam);
  const Vec3 w = engine.ScreenToWorldPoint({0, 0, 0});
  EXPECT_NEAR(w.x, -3, 1e-5);
  EXPECT_NEAR(w.y, 2.4, 1e-5);
  const Vec3 s = engine.WorldToScreenPoint({w.x, w.y, 0});
  EXPECT_NEAR(s.x, 0, 1e-3);
  EXPECT_NEAR(s.y, 0, 1e-3);
}

class Waiter : public Behaviour {
 public:
  void Start() override { StartTask("wait", Run()); }
  Task Run() {
    co_await WaitSeconds(0.5f);
    resumed_at = Engine::Current().time();
  }
  float resumed_at = -1;
};

// At about 0.4 seconds nothing has happened, and by 0.6 the task has gone on. Tasks are resumed in
// frames, which is why the result may be off by a sixtieth of a second.
TEST_F(EngineTest, WaitingTaskResumesOnEngineTimeAndDiesWithItsObject) {
  GameObject* o = engine.CreateObject("w");
  auto* w = o->AddBehaviour<Waiter>();
  RunFor(0.4);
  EXPECT_EQ(w->resumed_at, -1);
  RunFor(0.2);
  EXPECT_NEAR(w->resumed_at, 0.5f, 1.0f / 60);
  // A task whose object goes is freed without resuming.
  GameObject* o2 = engine.CreateObject("w2");
  o2->AddBehaviour<Waiter>();
  // One frame lets Start launch the task, so it is waiting when its object is destroyed; the run
  // of 1 second then passes the moment it was due.
  RunFrames(1);
  engine.Destroy(o2);
  RunFor(1);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(EngineTest, StoppedTaskNeverResumes) {
  GameObject* o = engine.CreateObject("w");
  auto* w = o->AddBehaviour<Waiter>();
  RunFrames(1);
  EXPECT_TRUE(w->HasTask("wait"));
  w->StopTask("wait");
  RunFor(1);
  EXPECT_EQ(w->resumed_at, -1);
  EXPECT_FALSE(w->HasTask("wait"));
}

TEST_F(EngineTest, FocusAndQuitNotifications) {
  auto& j = journal;
  engine.CreateObject("p")->AddBehaviour<Probe>(&j, "p");
  RunFrames(1);
  j.clear();
  engine.QueueInput({InputKind::Focus, 0, 0, false});
  engine.QueueInput({InputKind::Quit});
  RunFrames(1);
  EXPECT_TRUE(engine.quit_requested());
  // NotifyQuit may be called more than once, but the quit hook is heard once in total.
  engine.NotifyQuit();
  engine.NotifyQuit();
  EXPECT_EQ(std::count(j.begin(), j.end(), "p:focus0"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "p:quit"), 1);
}

// Two frames draw two batches each, yet two are found at the end, so the list starts afresh with a
// frame. The first batch holds one vertex, because the Quad that follows End is dropped. The
// second takes four corners in the colour set before them.
TEST_F(EngineTest, ImmediateDrawingOnlyInsidePostRender) {
  struct Drawer : Behaviour {
    void Update() override { Engine::Current().immediate().Begin(PrimitiveMode::Lines); }
    void OnPostRender() override {
      Immediate& gl = Engine::Current().immediate();
      gl.Begin(PrimitiveMode::Quads);
      gl.SetColor({1, 0, 0, 1});
      gl.Vertex({0, 0, 0});
      gl.End();
      gl.Quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});  // no primitive begun: ignored
      gl.Begin(PrimitiveMode::Quads);
      gl.SetColor({0, 0, 1, 1});
      gl.Quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
      gl.End();
    }
  };
  test::ExpectErrorLine("Begin outside the post-render pass is ignored");
  engine.CreateObject("d")->AddBehaviour<Drawer>();
  RunFrames(2);
  ASSERT_EQ(engine.immediate().batches().size(), 2u);
  EXPECT_EQ(engine.immediate().batches()[0].vertices.size(), 1u);
  const auto& quad = engine.immediate().batches()[1].vertices;
  ASSERT_EQ(quad.size(), 4u);
  EXPECT_EQ(quad[2].position.x, 1);
  EXPECT_EQ(quad[2].position.y, 1);
  EXPECT_EQ(quad[3].color.b, 1);
  EXPECT_TRUE(LogContains("outside the post-render pass"));
}

// The upper bound is left out for integers but allowed for floats. An empty or reversed integer
// range gives its first argument, 5 for both (5, 5) and (5, 3).
TEST(RandomTest, SeededSequenceIsStableAndInRange) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    const int v = a.Range(0, 10);
    ASSERT_EQ(v, b.Range(0, 10));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    const float f = a.Range(-1.0f, 1.0f);
    ASSERT_EQ(f, b.Range(-1.0f, 1.0f));
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 3), 5);
}

// A TableRef shares its table: the 3 set through alias is read through t. Reset also moves the key
// to the end, so a, first when the table was made, becomes last.
TEST(ParamTableTest, SharedTablesAndReset) {
  TableRef t = ParamTable::Make({{"a", 1}, {"b", 2.5f}, {"c", "x"}});
  TableRef alias = t;
  alias->Set("a", 3);
  EXPECT_EQ(t->Get("a").AsInt(), 3);
  t->Reset("a", 4);
  EXPECT_EQ(t->items().back().first, "a");
  EXPECT_EQ(t->Get("b").AsInt(), 2) << "numbers convert, truncating";
  EXPECT_TRUE(t->Get("missing").IsNone());
  EXPECT_EQ(t->Get("c").AsInt(9), 9) << "a string is not a number";
}

}  // namespace
}  // namespace rw
