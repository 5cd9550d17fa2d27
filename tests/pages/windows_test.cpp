// Windows and popups on real frames: the identifier registry, the popup's
// stacking, the in/out animations and the pause window's round trip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/engine.h"
#include "pages/pausewin.h"
#include "pages/popup.h"
#include "pages/windows_base.h"
#include "stage/game_button.h"
#include "support/pages_fixture.h"

namespace rw::test {
namespace {

class WindowsTest : public PagesTest {
 protected:
  WindowsTest() {
    // The controller sets up the bridge the windows talk to.
    MakeController();
    RunFor(0.5);
    page = engine.CreateObject("Page")->AddBehaviour<TestPage>();
    page->OnMessage("PauseWinCloseHandle",
                    [this](const Value& v) { closed.push_back(v.AsString()); });
    RunFrames(1);
  }
  Popup* MakePopup() {
    GameObject* o = engine.Instantiate("Popup", page->gameObject());
    Popup* p = o ? o->GetBehaviour<Popup>() : nullptr;
    if (!p) throw std::runtime_error("no Popup template");
    p->Game = page;
    return p;
  }
  Pausewin& MakePause() {
    GameObject* o = engine.Instantiate("Pausewin", page->gameObject());
    Pausewin* w = o ? o->GetBehaviour<Pausewin>() : nullptr;
    if (!w) throw std::runtime_error("no Pausewin template");
    return *w;
  }
  // Presses and releases at the centre of the object's button box.
  void Tap(const GameObject* o) {
    const Vec3 px = engine.WorldToScreenPoint(o->position());
    Press(px.x, px.y);
    RunFrames(1);
    Release(px.x, px.y);
    RunFrames(1);
  }
  TestPage* page = nullptr;
  std::vector<std::string> closed;
};

TEST_F(WindowsTest, TheRegistryHandsOutTwentyIdentifiersAndTakesThemBack) {
  std::vector<Pausewin*> wins;
  std::set<int> ids;
  for (int i = 0; i < 20; ++i) {
    Pausewin* w = &MakePause();
    ASSERT_TRUE(w->init());
    ids.insert(w->Id);
    wins.push_back(w);
  }
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(WindowsBase::GetWinNum(), 20);
  EXPECT_TRUE(WindowsBase::Ids.empty());

  // No identifier left: a window and a popup are not opened at all.
  ExpectErrorLine("no free window identifier: window not opened");
  ExpectErrorLine("no free window identifier: popup not opened");
  Pausewin* extra = &MakePause();
  EXPECT_FALSE(extra->init());
  EXPECT_FALSE(MakePopup()->init(ThanksPopupRows()));
  EXPECT_EQ(WindowsBase::GetWinNum(), 20);

  // A window with its own identifier of 20 or more keeps it.
  extra->Id = 42;
  EXPECT_TRUE(extra->init());
  EXPECT_TRUE(WindowsBase::Contain(42));
  extra->Dispose();
  EXPECT_FALSE(WindowsBase::Contain(42));
  EXPECT_TRUE(WindowsBase::Ids.empty());

  // Closing puts the identifier at the end of the free list.
  const int freed = wins[7]->Id;
  wins[7]->Dispose();
  ASSERT_EQ(WindowsBase::Ids.size(), 1u);
  EXPECT_EQ(WindowsBase::Ids.back(), freed);
  EXPECT_FALSE(WindowsBase::Contain(freed));

  // Windows destroyed with their owner give their identifiers back too.
  engine.Destroy(page->gameObject());
  RunFrames(1);
  EXPECT_EQ(WindowsBase::GetWinNum(), 0);
  EXPECT_EQ(WindowsBase::Ids.size(), 20u);
}

TEST_F(WindowsTest, APopupStacksItsPartsAndCentresTheStack) {
  Popup* popup = MakePopup();
  ASSERT_TRUE(popup->init({{0, 0, ""}, {7, 0, "ignored"}, {1, 0, ""}, {3, 2, "close"}}));
  EXPECT_EQ(popup->stacked_height(), 122);
  ASSERT_EQ(popup->parts().size(), 3u);
  RunFor(0.5);  // scaled in
  // Stacked at 0, 0.42 and 0.82 below the page, then 1.1 left and ceil(0.61) = 1 up.
  const float expected_y[] = {1.0f, 1.0f - 0.42f, 1.0f - 0.82f};
  for (std::size_t i = 0; i < 3; ++i) {
    const Vec3 p = popup->parts()[i]->position();
    EXPECT_FLOAT_EQ(p.x, -1.1f) << i;
    EXPECT_NEAR(p.y, expected_y[i], 1e-5f) << i;
  }
  EXPECT_EQ(WindowsBase::GetWinNum(), 1);
  popup->Dispose();
  EXPECT_EQ(WindowsBase::GetWinNum(), 0);
}

TEST_F(WindowsTest, AnimationsEndInTheirMessagesExceptWithoutAnimation) {
  struct Case {
    int io_type;
    bool messages;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.io_type);
    closed.clear();
    Pausewin* w = &MakePause();
    w->IOType = c.io_type;
    w->Game = page;
    ASSERT_TRUE(w->init());
    host.Clear();
    RunFor(0.7);
    // Opened: an interstitial is asked for and the surface listens.
    EXPECT_EQ(!host.recent().empty(), c.messages);
    w->Hide();
    RunFor(1.0);
    if (c.messages) {
      ASSERT_EQ(closed.size(), 1u);
      EXPECT_EQ(closed[0], "");
    } else {
      EXPECT_TRUE(closed.empty());
    }
    w->Dispose();
    RunFrames(1);
  }
}

// The in- and out-animation of each IOType, on the window's world place
// (moves) or its scale: where it comes in from, that the move out waits
// 0.1 s and the scale does not, how long the way out takes and where it ends.
TEST_F(WindowsTest, EachTypeComesInAndGoesOutAsItsRowSays) {
  struct Case {
    int io_type;
    char axis;       // 'x', 'y' or 's' (scale)
    float far;       // in from / out to, world units (the scale: 0)
    float out_time;  // seconds after the out-delay
  } cases[] = {{1, 's', 0, 0.4f}, {2, 'x', 4.8f, 0.4f}, {3, 'y', -8, 0.8f}, {4, 'y', 8, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.io_type);
    Pausewin* w = &MakePause();
    w->IOType = c.io_type;
    w->Game = page;
    GameObject* o = w->gameObject();
    auto coordinate = [&] {
      if (c.axis == 's') return o->localScale().x;
      return c.axis == 'x' ? o->position().x : o->position().y;
    };
    const float rest = coordinate();
    ASSERT_TRUE(w->init());
    RunFor(0.04);
    EXPECT_GT(std::fabs(coordinate() - rest), 0.5f * std::fabs(c.far - rest))
        << "comes in from far";
    RunFor(0.7);
    EXPECT_NEAR(coordinate(), rest, 1e-4f);
    w->Hide();
    RunFor(0.05);
    if (c.axis == 's') {
      EXPECT_NE(coordinate(), rest) << "the scale starts at once";
    } else {
      EXPECT_EQ(coordinate(), rest) << "the move waits";
    }
    const float out_far = c.io_type == 2 ? -c.far : c.far;  // type 2 leaves on the other side
    const double delay = c.axis == 's' ? 0 : 0.1;
    RunFor(delay + static_cast<double>(c.out_time) - 0.15);
    EXPECT_GT(std::fabs(coordinate() - out_far), 1e-3f) << "still on its way out";
    RunFor(0.2);
    EXPECT_NEAR(coordinate(), out_far, 1e-4f);
    w->Dispose();
    RunFrames(1);
  }
}

TEST_F(WindowsTest, TappingThePauseWindowClosesItOnce) {
  Pausewin* w = &MakePause();
  w->Game = page;
  ASSERT_TRUE(w->init());
  RunFor(0.5);
  ASSERT_TRUE(w->Black);
  Tap(w->Black->gameObject());
  RunFor(0.5);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], "test");
}

}  // namespace
}  // namespace rw::test
