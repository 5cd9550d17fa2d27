/*
 * Swaps the shared Services for a temporary SQLite store, data folder and curl client during one
 * test, and puts the earlier ones back when it ends.
 */
#include "support/service_fixture.h"

#include "bridge/phone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/level_config.h"
#include "data/uhttp.h"
#include "platform/desktop/http_curl.h"
#include "platform/desktop/prefs_sqlite.h"

namespace rw::test {

ServiceTest::ServiceTest() : saved_(GetServices()) {
  prefs_ = SqlitePrefs::Open(dir.path + "/prefs.sqlite");
  files = std::make_unique<FileStore>(dir.path + "/data", dir.path + "/assets");
  files->EnsureDataDir();
  HttpLimits limits;
  limits.connect_timeout_seconds = 1;
  limits.transfer_timeout_seconds = 1;
  http = std::make_unique<CurlHttpClient>(limits);
  Services& s = GetServices();
  s.prefs = prefs_.get();
  s.files = files.get();
  s.http = http.get();
  engine.AddFrameService(http.get());
  GameData::ResetStatics();
  GameConfig::ResetStatics();
  LevelConfig::ResetStatics();
  PhoneInterface::ResetStatics();
  UHttp::ResetStatics();
  GameData::InitAry();
}

ServiceTest::~ServiceTest() {
  // The engine was given only a raw pointer to the client, so it is removed there before reset
  // destroys it; the server stops once its client is gone.
  engine.RemoveFrameService(http.get());
  http.reset();
  server.Stop();
  GameData::ResetStatics();
  GetServices() = saved_;
}

}  // namespace rw::test
