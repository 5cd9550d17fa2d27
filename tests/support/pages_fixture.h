#pragma once
// A scene like the game's for tests of the controller, windows and prompts:
// the real window, popup, bridge and timer templates from the asset files,
// the real preferences (DataTest), a camera with its adaptation, sound
// players and a controller whose four pages are TestPage instances.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/game_control.h"
#include "pages/page_interface.h"
#include "platform/desktop/http_curl.h"
#include "platform/files.h"
#include "platform/http.h"
#include "support/data_fixture.h"
#include "support/http_server.h"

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

  // Runs frames (in real time, bounded) until done() holds.
  bool RunUntil(const std::function<bool()>& done) { return RunFramesUntil(engine, done, 20); }

  TestHttpServer server;
  std::unique_ptr<FileStore> files;
  std::unique_ptr<CurlHttpClient> http;
  GameControl* control = nullptr;
  SoundManage* sound = nullptr;
};

}  // namespace rw::test
