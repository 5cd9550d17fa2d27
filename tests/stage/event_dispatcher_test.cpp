/*
 * Checks the event dispatcher, from the hash that turns an event name into its id to the
 * listeners' fate when a scene object is destroyed. Handlers are registered by name or by id, an
 * event is sent, and the order in which they ran is read from a journal of strings. Both listeners
 * write to the same journal, so one comparison covers order, repeats and handlers that were
 * skipped. Most cases use a bare dispatcher; the last one needs an engine, because there the
 * dispatchers are behaviours on scene objects.
 */
#include "stage/event_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "stage/events.h"
#include "support/engine_fixture.h"

namespace {

TEST(EventNameHashTest, MatchesKnownIds) {
  struct Case {
    std::string name;
    int id;
  };
  // The explicit length 3 in the last case keeps the zero byte and the b in the string. Built from
  // the bare literal it would already be "a", and getting the same id, 372029373, would show
  // nothing about the zero.
  const std::vector<Case> cases = {
      {"", 371857150},
      {"abc", 1099313834},
      {"a", 372029373},  // an incomplete pair ends the walk
      {"mouse_up", -1076382885},
      {"Event_UpdateComplete", 1626614095},
      {"\xC3\xA9t\xC3\xA9", -419720038},    // two-byte UTF-8 is one unit each
      {"\xF0\x9F\x98\x80", 1126268081},     // outside the BMP: a surrogate pair
      {std::string("a\0b", 3), 372029373},  // a unit 0 ends the name
  };
  for (const auto& c : cases) EXPECT_EQ(EventNameHash(c.name), c.id) << c.name;
}

// A listener object that records which of its operations ran.
struct Listener {
  Listener(std::string name, std::vector<std::string>* journal)
      : tag(std::move(name)), log(journal) {}
  void Plain() { log->push_back(tag + ".plain"); }
  void Other() { log->push_back(tag + ".other"); }
  // The entry ends with the event's name, so it also shows when an event carries none: a dispatch
  // by id leaves "a.data:".
  void Data(CEvent& e) { log->push_back(tag + ".data:" + e.name()); }
  void Stop(CEvent& e) {
    log->push_back(tag + ".stop");
    e.stopPropagation();
  }
  void StopAll(CEvent& e) {
    log->push_back(tag + ".stopall");
    e.stopImmediatePropagation();
  }
  std::string tag;
  // Borrowed, not owned: the vector must outlive the listener.
  std::vector<std::string>* log;
};

class DispatcherTest : public ::testing::Test {
 protected:
  // Declared before the listeners that take its address, so it is built first and destroyed last.
  // Each test gets a fresh fixture and so starts with an empty journal and no handlers.
  std::vector<std::string> journal;
  Listener a{"a", &journal};
  Listener b{"b", &journal};
  EventDispatcherBase d;
};

TEST_F(DispatcherTest, HandlersForSameTargetAndOperationCompareEqual) {
  EXPECT_EQ(EventHandlerFunction(&a, &Listener::Plain), EventHandlerFunction(&a, &Listener::Plain));
  EXPECT_NE(EventHandlerFunction(&a, &Listener::Plain), EventHandlerFunction(&b, &Listener::Plain));
  EXPECT_NE(EventHandlerFunction(&a, &Listener::Plain), EventHandlerFunction(&a, &Listener::Other));
  // Two lambdas have different types and can't be compared, so the key stands in for the
  // operation. Without a key a handler equals itself but not another one built alike, so a newly
  // built copy can't be used to remove it.
  EXPECT_EQ(EventHandlerFunction(&a, "k", [] {}), EventHandlerFunction(&a, "k", [] {}));
  const EventHandlerFunction unnamed(&a, [] {});
  EXPECT_EQ(unnamed, unnamed);
  EXPECT_NE(unnamed, EventHandlerFunction(&a, [] {}));
}

TEST_F(DispatcherTest, DataHandlersRunBeforePlainOnesInRegistrationOrder) {
  // Registration mixes the two kinds and puts b before a, so the expected order can come neither
  // from one shared list nor from sorting by target.
  d.addEventListener("go", EventHandlerFunction(&b, &Listener::Plain));
  d.addEventListener("go", DataEventHandlerFunction(&b, &Listener::Data));
  d.addEventListener("go", EventHandlerFunction(&a, &Listener::Plain));
  d.addEventListener("go", DataEventHandlerFunction(&a, &Listener::Data));
  d.dispatchEvent("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"b.data:go", "a.data:go", "b.plain", "a.plain"}));
}

TEST_F(DispatcherTest, HandlerAddedTwiceRunsTwiceAndOneRemoveDropsOne) {
  d.addEventListener("go", EventHandlerFunction(&a, &Listener::Plain));
  d.addEventListener("go", EventHandlerFunction(&a, &Listener::Plain));
  d.dispatch("go");
  EXPECT_EQ(journal.size(), 2u);
  // The handler passed here is a new object; removal finds its match by equality, and drops one of
  // the two equal entries.
  d.removeEventListener("go", EventHandlerFunction(&a, &Listener::Plain));
  journal.clear();
  d.dispatch("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.plain"}));
}

TEST_F(DispatcherTest, DispatchWalksTheListsAsTheyWereWhenItStarted) {
  // The first handler removes the second and adds a third.
  d.addEventListener("go", EventHandlerFunction(&a, "edit", [this] {
                       journal.push_back("edit");
                       d.removeEventListener("go", EventHandlerFunction(&b, &Listener::Plain));
                       d.addEventListener("go", EventHandlerFunction(&a, &Listener::Other));
                     }));
  d.addEventListener("go", EventHandlerFunction(&b, &Listener::Plain));
  d.dispatchEvent("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"edit", "b.plain"}));
  journal.clear();
  d.dispatchEvent("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"edit", "a.other"}));
}

TEST_F(DispatcherTest, StopPropagationLetsOnlyTheStoppersTargetGoOn) {
  // The stop comes from a data handler yet holds for the plain ones too: b is skipped in both
  // lists, while a's later handlers run in both.
  d.addEventListener("go", DataEventHandlerFunction(&a, &Listener::Stop));
  d.addEventListener("go", DataEventHandlerFunction(&b, &Listener::Data));
  d.addEventListener("go", DataEventHandlerFunction(&a, &Listener::Data));
  d.addEventListener("go", EventHandlerFunction(&b, &Listener::Plain));
  d.addEventListener("go", EventHandlerFunction(&a, &Listener::Plain));
  d.dispatchEvent("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.stop", "a.data:go", "a.plain"}));
}

TEST_F(DispatcherTest, StopImmediatePropagationStopsEveryLaterHandler) {
  d.addEventListener("go", DataEventHandlerFunction(&a, &Listener::StopAll));
  // Same target as the stopper, so an ordinary stopPropagation would have let this handler and the
  // next one run.
  d.addEventListener("go", DataEventHandlerFunction(&a, &Listener::Data));
  d.addEventListener("go", EventHandlerFunction(&a, &Listener::Plain));
  d.dispatchEvent("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.stopall"}));
}

TEST_F(DispatcherTest, NameAndIdFormsReachTheSameHandlers) {
  d.addEventListener(Event::EVENT_MOUSE_UP, DataEventHandlerFunction(&a, &Listener::Data));
  d.dispatchEvent(Event::EVENT_MOUSE_UP);
  d.dispatch(Event::EVENT_MOUSE_UP);
  // An id can't be turned back into its name, so the handler is reached but sees an empty event
  // name.
  d.dispatchEvent(EventNameHash(Event::EVENT_MOUSE_UP));
  d.dispatch(EventNameHash(Event::EVENT_MOUSE_UP));
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a.data:mouse_up", "a.data:mouse_up", "a.data:", "a.data:"}));
}

TEST_F(DispatcherTest, EventCarriesItsDataAndSender) {
  const UpdateEvent* seen = nullptr;
  std::string state;
  IDispatcher* sender = nullptr;
  d.addEventListener("Event_UpdateComplete", DataEventHandlerFunction(&a, "u", [&](CEvent& e) {
                       seen = e.data_as<UpdateEvent>();
                       // Copied inside the handler because the UpdateEvent is a temporary that
                       // ends with the dispatch statement; afterwards the pointer must not be
                       // followed. The later check for "ok" also proves that the handler ran and
                       // that the cast gave a non-null result.
                       if (seen) state = seen->state;
                       sender = e.target();
                       EXPECT_EQ(e.dispatcher(), e.target());
                       EXPECT_EQ(e.id(), EventNameHash("Event_UpdateComplete"));
                     }));
  d.dispatchEvent("Event_UpdateComplete", UpdateEvent("ok", 2));
  EXPECT_EQ(state, "ok");
  EXPECT_EQ(sender, static_cast<IDispatcher*>(&d));
}

TEST_F(DispatcherTest, EntriesComeAndGoWithTheirHandlers) {
  const int id = EventNameHash("go");
  // Removing from an event that has no entry does nothing and must not throw.
  d.removeEventListener("nothing", EventHandlerFunction(&a, &Listener::Plain));
  d.addEventListener("go", EventHandlerFunction(&a, &Listener::Plain));
  d.removeEventListener("go", EventHandlerFunction(&b, &Listener::Plain));  // not registered
  EXPECT_EQ(d.listners.count(id), 1u);
  d.removeEventListener(id, EventHandlerFunction(&a, &Listener::Plain));
  // Taking out the last handler erases the map entry itself, rather than leaving an empty list
  // under the id.
  EXPECT_EQ(d.listners.count(id), 0u);
  d.addEventListener(id, EventHandlerFunction(&a, &Listener::Plain));
  d.addEventListener(id, DataEventHandlerFunction(&a, &Listener::Data));
  d.dispatch(id);
  EXPECT_EQ(journal.size(), 2u);
  d.clearEvents();
  d.dispatch(id);
  // Still 2 from the dispatch before clearEvents: one plain and one data handler, and nothing
  // since.
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_TRUE(d.listners.empty());
  EXPECT_TRUE(d.dataListners.empty());
}

TEST_F(DispatcherTest, FailingHandlerEndsTheDispatchAndReachesTheCaller) {
  // Throws without writing to the journal, so an empty journal means that b's handler never ran.
  d.addEventListener("go", EventHandlerFunction(&a, "boom", [] { throw std::runtime_error("x"); }));
  d.addEventListener("go", EventHandlerFunction(&b, &Listener::Plain));
  EXPECT_THROW(d.dispatchEvent("go"), std::runtime_error);
  EXPECT_TRUE(journal.empty());
}

// A dispatcher behaviour drops its listeners when its scene object goes,
// unless its class declares its own end-of-life step.
struct KeepsListeners : EventDispatcher {
  // The override replaces the inherited step instead of adding to it, so the empty body leaves the
  // handlers registered.
  void OnDestroy() override {}
};

class DispatcherLifeTest : public rw::test::EngineTest {};

TEST_F(DispatcherLifeTest, EndOfLifeClearsListenersUnlessOverridden) {
  auto* plain = engine.CreateObject("plain")->AddBehaviour<EventDispatcher>();
  auto* keeper = engine.CreateObject("keeper")->AddBehaviour<KeepsListeners>();
  // Starts at -1, a size no map can have, so a probe that never ran can't pass for the expected 0.
  int cleared_seen = -1;
  int kept_seen = -1;
  plain->addEventListener("go", EventHandlerFunction(plain, [] {}));
  keeper->addEventListener("go", EventHandlerFunction(keeper, [] {}));
  // Read the maps from another object's end-of-life step, after both ran.
  struct Probe : rw::Behaviour {
    std::function<void()> on_destroy;
    void OnDestroy() override { on_destroy(); }
  };
  auto* probe = engine.CreateObject("probe")->AddBehaviour<Probe>();
  probe->on_destroy = [&] {
    // The sizes are copied to plain ints here, so nothing has to read through either behaviour
    // once the frame is over.
    cleared_seen = static_cast<int>(plain->listners.size());
    kept_seen = static_cast<int>(keeper->listners.size());
  };
  engine.Destroy(plain->gameObject());
  engine.Destroy(keeper->gameObject());
  // Destroyed last, so that its step finds the other two already finished.
  engine.Destroy(probe->gameObject());
  RunFrames(1);
  EXPECT_EQ(cleared_seen, 0);
  EXPECT_EQ(kept_seen, 1);
}

}  // namespace
