#pragma once
// A fresh engine with the real service parts behind it: the SQLite
// preferences and the data folder in a temporary folder, the libcurl client
// with short time-outs, and a test HTTP server on 127.0.0.1. Game data
// statics start as at load, with the high-score lists made.

#include <functional>
#include <memory>

#include "platform/desktop/http_curl.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"
#include "support/run_game.h"

namespace rw::test {

class ServiceTest : public EngineTest {
 protected:
  ServiceTest();
  ~ServiceTest() override;

  // Runs frames (in real time, bounded) until done() holds.
  bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
    return RunFramesUntil(engine, done, seconds);
  }
  PrefsStore& prefs() { return *prefs_; }

  TempDir dir;
  TestHttpServer server;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<FileStore> files;
  std::unique_ptr<CurlHttpClient> http;

 private:
  Services saved_;
};

}  // namespace rw::test
