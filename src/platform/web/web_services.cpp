// The browser build's data folder and preferences: the preferences in the
// browser's storage (they survive a reload), a data folder in memory for
// this visit (the icon cache is fetched again on the next one); the built-in
// assets are preloaded into the module's in-memory files.
#include "platform/app_services.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/web_prefs.h"

namespace rw {

std::unique_ptr<FileStore> AppServices::MakeFileStore(const std::string&,
                                                      const std::string& assets_dir) {
  return std::make_unique<FileStore>("/data", assets_dir);
}

std::unique_ptr<PrefsStore> AppServices::OpenPrefs(FileStore& files) {
  if (!files.EnsureDataDir()) LogWarning("files", "no data folder in memory");
  return std::make_unique<WebPrefs>();
}

}  // namespace rw
