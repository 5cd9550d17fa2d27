// The area list's membership and removal against a plain vector's search,
// over random additions, removals of whole segments (duplicates too) and
// objects that go while the list still names them, their slots reused.

#include "play/scene_object_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/engine_fixture.h"

namespace {

class SceneObjectListTest : public rw::test::EngineTest {};

TEST_F(SceneObjectListTest, AnswersAsASearchOfTheListWould) {
  std::mt19937 gen(5);
  std::vector<rw::GameObject*> live;
  std::vector<rw::ObjectRef> ever;  // every object made, gone ones too
  auto make = [&] {
    rw::GameObject* o = engine.CreateObject("area");
    live.push_back(o);
    ever.push_back(o->ref());
  };
  for (int i = 0; i < 40; ++i) make();
  SceneObjectList list;
  std::vector<rw::ObjectRef> model;
  for (int step = 0; step < 600; ++step) {
    const unsigned op = gen() % 10;
    if (op < 4) {  // a segment's areas join, some of them already in
      SceneObjectList segment;
      for (unsigned n = gen() % 6; n-- > 0;) segment.push_back(ever[gen() % ever.size()]);
      list.Append(segment);
      model.insert(model.end(), segment.begin(), segment.end());
    } else if (op < 7) {  // a segment's areas go
      SceneObjectList segment;
      for (unsigned n = gen() % 6; n-- > 0;)
        segment.push_back(gen() % 2 && !model.empty() ? model[gen() % model.size()]
                                                      : ever[gen() % ever.size()]);
      list.RemoveEach(segment);
      for (const rw::ObjectRef& r : segment) {
        auto it = std::find(model.begin(), model.end(), r);
        if (it != model.end()) model.erase(it);
      }
    } else if (op < 9 && !live.empty()) {  // an object goes, another may take its slot
      const std::size_t k = gen() % live.size();
      engine.Destroy(live[k]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
      engine.RunFrame(1.0 / 60);
      make();
    } else if (gen() % 20 == 0) {
      list.clear();
      model.clear();
    }
    ASSERT_TRUE(std::equal(list.begin(), list.end(), model.begin(), model.end()))
        << "step " << step;
    for (const rw::ObjectRef& r : ever)
      ASSERT_EQ(list.Contains(r), std::find(model.begin(), model.end(), r) != model.end())
          << "step " << step << ", object slot " << r.index() << " generation " << r.generation();
  }
  // The run did reuse slots: some refs name gone objects of a live one's slot.
  int shared = 0;
  for (std::size_t i = 0; i < ever.size(); ++i)
    for (std::size_t j = i + 1; j < ever.size(); ++j) shared += ever[i].index() == ever[j].index();
  EXPECT_GT(shared, 0);
}

}  // namespace
