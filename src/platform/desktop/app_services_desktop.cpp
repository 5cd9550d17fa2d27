// The desktop's data folder and preferences: prefs.sqlite in the folder
// --data-dir names, else $XDG_DATA_HOME/ropewick, else ~/.local/share/ropewick.
#include "platform/app_services.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace rw {

std::unique_ptr<FileStore> AppServices::MakeFileStore(const std::string& data_dir_option,
                                                      const std::string& assets_dir) {
  return std::make_unique<FileStore>(ResolveDataDir(data_dir_option), assets_dir);
}

std::unique_ptr<PrefsStore> AppServices::OpenPrefs(FileStore& files) {
  if (files.EnsureDataDir()) return SqlitePrefs::Open(files.DataPath("prefs.sqlite"));
  LogWarning("files", "no usable data folder ('" + files.data_dir() +
                          "'); preferences are kept in memory and lost at exit");
  return std::make_unique<MemoryPrefs>();
}

}  // namespace rw
