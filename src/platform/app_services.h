#pragma once
// The services of one run of the executable, made from the command line:
// the data folder, the preferences database in it (with the --pref-int and
// --pref-string values written before start-up), the settings (with the
// --setting overrides), the game's native host and the backend's HTTP client.
// They are registered in GetServices() for the life of this object.

#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/texture_loader.h"

namespace rw {

class FileStore;
class PrefsStore;
class Settings;
class NativeHost;
class BackgroundHttpClient;
class Backend;
class PrefsRetry;

class AppServices {
 public:
  // A --setting with an unknown name stops the program (usage error).
  // make_host makes the host (GameHooks::make_host); without one, a RecordingHost.
  AppServices(const AppOptions& options, const Backend& backend, const MakeHost& make_host = {});
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // Lets the host deliver its callbacks and the HTTP client its finished
  // transfers in the engine's frames, and the preferences store retry the
  // writes another process's lock held back.
  void Attach(Engine& engine);
  // At quit: transfers under way (a score post sent at quit) get up to
  // kQuitGraceSeconds to finish before the client stops.
  void Detach(Engine& engine);
  static constexpr double kQuitGraceSeconds = 2.0;
  // Between frames on the virtual clock: waits for the transfers under way
  // (each ends by its time-out at the latest). The browser keeps real time
  // and never waits.
  void FinishTransfers();

  PrefsStore& prefs() { return *prefs_; }
  Settings& settings() { return *settings_; }
  NativeHost& host() { return *host_; }
  FileStore& files() { return *files_; }

 private:
  std::unique_ptr<FileStore> files_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<NativeHost> host_;
  std::unique_ptr<BackgroundHttpClient> http_;
  std::unique_ptr<PrefsRetry> prefs_retry_;
  std::vector<LaterImage> later_images_;
  bool record_asset_manifest_ = false;
};

}  // namespace rw
