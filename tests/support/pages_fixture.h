#pragma once
// A scene like the game's for tests of the controller, windows and prompts:
// the real window, popup, bridge and timer templates from the asset files,
// the real preferences (DataTest), a camera with its adaptation, sound
// players and a controller whose four pages are TestPage instances.

#include <string>
#include <vector>

#include "pages/game_control.h"
#include "pages/page_interface.h"
#include "support/data_fixture.h"

class SoundManage;

// A page that records its initialisation and disposal.
class TestPage : public PageInterface {
 public:
  void OnInit(GameControl* game, int index, rw::TableRef Para);
  void Dispose();
  int init_count = 0;
  rw::TableRef para;
  static std::vector<std::string>* journal;
};

namespace rw::test {

class PagesTest : public DataTest {
 protected:
  PagesTest();
  ~PagesTest() override;
  // Makes the controller object (started at the next frame).
  GameControl* MakeController();
  // The page components alive under the controller.
  std::vector<TestPage*> LivePages() const;

  GameControl* control = nullptr;
  SoundManage* sound = nullptr;
};

}  // namespace rw::test
