/*
 * Builds the objects one run needs, settings first since later steps read them, and publishes
 * plain pointers to them through GetServices(), which the destructor withdraws. Attach loads the
 * textures, readies the asset manifest and adds the host, the HTTP client and the preferences
 * retry to the engine's frames; Detach takes them out and stops the client. Call Detach before
 * this object goes, since it owns what the engine was given. Unusable options and textures that
 * fail to load end the program through Fatal.
 */
#include "platform/app_services.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/parse_number.h"
#include "platform/asset_manifest.h"
#include "platform/assets.h"
#include "platform/backend.h"
#include "platform/base_address.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/image_pack.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/texture_loader.h"

namespace rw {
namespace {

HttpLimits HttpLimitsFromSettings(const Settings& settings) {
  HttpLimits limits;
  const std::string text = settings.Get(setting::kHttpTimeout);
  double seconds = 0;
  // Written as !(seconds > 0) so that a NaN, which is not above 0 either, is refused as well.
  // Exactly 3600 still passes.
  if (!ParseWholeNumber(text, seconds) || !(seconds > 0) || seconds > 3600)
    Fatal(kExitUsage,
          "http_timeout must be a number of seconds above 0 and at most 3600, not '" + text + "'");
  limits.transfer_timeout_seconds = seconds;
  limits.connect_timeout_seconds = std::min(limits.connect_timeout_seconds, seconds);
  return limits;
}

}  // namespace

// Retries the preferences writes that had to wait, a few times a second
// (every frame would only repeat a failed lock attempt more often).
class PrefsRetry : public FrameService {
 public:
  explicit PrefsRetry(PrefsStore& prefs) : prefs_(prefs) {}
  void OnFrame(Engine&) override {
    // Tries on frames 15, 30, 45 and so on, which at 60 frames a second is four times a second.
    if (++frames_ % kFramesBetweenTries == 0) prefs_.RetryQueuedWrites();
  }

 private:
  static constexpr int kFramesBetweenTries = 15;
  // Not owned. AppServices declares its store before this object, so the store is destroyed after
  // it.
  PrefsStore& prefs_;
  int frames_ = 0;
};

AppServices::AppServices(const AppOptions& options, const Backend& backend,
                         const MakeHost& make_host) {
  settings_ = std::make_unique<Settings>();
  // The site's values go in first so that the command line can override them. An unknown name is
  // skipped here, but on the command line it is fatal.
  for (const auto& [name, value] : backend.SiteSettings()) {
    if (!settings_->Set(name, value))
      LogWarning("settings", "the site's settings name an unknown setting '" + name + "'; ignored");
  }
  for (const auto& [name, value] : options.settings) {
    if (!settings_->Set(name, value))
      Fatal(kExitUsage, "unknown setting '" + name + "' (see --help for the list)");
    if (const std::string problem = AddressSettingProblem(name, value); !problem.empty())
      Fatal(kExitUsage, problem);
  }

  const std::string assets = options.assets_dir.empty() ? BuiltInAssetsDir() : options.assets_dir;
  if (!IsFolder(assets))
    Fatal(kExitUsage,
          "no assets folder at '" + assets + "'" +
              (options.assets_dir.empty()
                   ? " (the game looks for share/ropewick/assets beside the folder of its "
                     "executable); give one with --assets DIR"
                   : ""));
  files_ = backend.MakeFileStore(options.data_dir, assets);
  // Takes the folder from the store, not from assets above; Attach loads the textures from the
  // same one.
  SetAssetsDir(files_->assets_dir());
  prefs_ = backend.OpenPrefs(*files_);
  // Written before the host is made, so make_host already sees them.
  for (const auto& [key, value] : options.pref_ints) prefs_->SetInt(key, value);
  for (const auto& [key, value] : options.pref_strings) prefs_->SetString(key, value);

  // make_host may be empty or may return null; either way host_ is set after the next line.
  if (make_host) host_ = make_host(*settings_, *prefs_, backend.MakeHostActions(*settings_));
  if (!host_) host_ = std::make_unique<RecordingHost>();

  http_ = backend.MakeHttpClient(HttpLimitsFromSettings(*settings_));
  later_images_ = backend.LaterImages();
  record_asset_manifest_ = !options.write_asset_manifest.empty();
  prefs_retry_ = std::make_unique<PrefsRetry>(*prefs_);

  Services& s = GetServices();
  s.http = http_.get();
  s.prefs = prefs_.get();
  s.settings = settings_.get();
  s.host = host_.get();
  s.files = files_.get();
}

// Clears a pointer only while it is still this object's, so services registered since by another
// AppServices stay in place.
AppServices::~AppServices() {
  Services& s = GetServices();
  if (s.prefs == prefs_.get()) s.prefs = nullptr;
  if (s.settings == settings_.get()) s.settings = nullptr;
  if (s.host == host_.get()) s.host = nullptr;
  if (s.files == files_.get()) s.files = nullptr;
  if (s.http == http_.get()) s.http = nullptr;
}

void AppServices::Attach(Engine& engine) {
  // The images come before the game's set-up, which names them; the run
  // that writes the pack decodes every one itself.
  if (record_asset_manifest_)
    CloseImagePack();
  else
    OpenImagePack();
  try {
    LoadGameTextures(engine.textures(), files_->assets_dir(), later_images_);
  } catch (const AssetError& e) {
    Fatal(kExitUsage, e.what());
  }
  // The asset files' checks look their textures up by name: the manifest
  // holds for these textures only.
  if (record_asset_manifest_)
    RecordAssetManifest(engine.textures());
  else
    OpenAssetManifest(engine.textures());
  engine.AddFrameService(host_.get());
  engine.AddFrameService(http_.get());
  engine.AddFrameService(prefs_retry_.get());
}

void AppServices::FinishTransfers() {
  // A little past the time-out: the client fails the transfer by then.
  http_->WaitForAll(http_->limits().transfer_timeout_seconds + 1);
}

// The engine lets go of the services first, so no frame calls the client once it is shut down.
void AppServices::Detach(Engine& engine) {
  engine.RemoveFrameService(host_.get());
  engine.RemoveFrameService(http_.get());
  engine.RemoveFrameService(prefs_retry_.get());
  http_->Shutdown(kQuitGraceSeconds);
}

}  // namespace rw
