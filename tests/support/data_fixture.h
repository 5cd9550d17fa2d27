#pragma once
// A fresh engine with the game's services on real parts: the SQLite
// preferences database in a temporary folder, built-in settings, a
// recording host. Game statics are back at their load values, and the
// local clock is fixed (SetNow) so date rules are repeatable.

#include <memory>

#include "platform/desktop/prefs_sqlite.h"
#include "platform/host.h"
#include "platform/local_time.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"

namespace rw::test {

class DataTest : public EngineTest {
 protected:
  DataTest();
  ~DataTest() override;

  void SetNow(LocalTime t);
  // Closes and reopens the database (as a new run of the game would).
  void ReopenPrefs();

  TempDir dir;
  std::unique_ptr<SqlitePrefs> prefs;
  Settings settings;
  RecordingHost host;
  LocalTime now{2024, 6, 15, 12, 0, 0};
};

}  // namespace rw::test
