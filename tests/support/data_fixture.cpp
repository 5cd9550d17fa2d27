/*
 * Puts the fixture's own preferences, settings, host and clock behind the global services and
 * takes them out again afterwards. The clock reads now on each call, so SetNow only has to assign
 * it.
 */
#include "support/data_fixture.h"

#include "bridge/phone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/level_config.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/services.h"

namespace rw::test {
namespace {
void ResetGameStatics() {
  GameData::ResetStatics();
  GameConfig::ResetStatics();
  LevelConfig::ResetStatics();
  PhoneInterface::ResetStatics();
}
}  // namespace

DataTest::DataTest() : prefs(SqlitePrefs::Open(dir.path + "/prefs.sqlite")) {
  Services& s = GetServices();
  s.prefs = prefs.get();
  s.settings = &settings;
  s.host = &host;
  engine.AddFrameService(&host);
  SetLocalClock([this] { return now; });
  ResetGameStatics();
}

// The global pointers are cleared here because the members they point to die right after this
// body.
DataTest::~DataTest() {
  ResetGameStatics();
  SetLocalClock({});
  engine.RemoveFrameService(&host);
  Services& s = GetServices();
  s.prefs = nullptr;
  s.settings = nullptr;
  s.host = nullptr;
}

void DataTest::SetNow(LocalTime t) {
  now = t;
}

void DataTest::ReopenPrefs() {
  // The old database is closed before the same file is opened again.
  prefs.reset();
  prefs = SqlitePrefs::Open(dir.path + "/prefs.sqlite");
  GetServices().prefs = prefs.get();
}

}  // namespace rw::test
