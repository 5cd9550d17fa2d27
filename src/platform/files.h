#pragma once
// The data folder (preferences, the icon cache) and the built-in assets.
//
// The data folder is, in this order: --data-dir, $XDG_DATA_HOME/ropewick,
// ~/.local/share/ropewick. Files are named by paths relative to a folder;
// a path that is absolute or climbs out with ".." is refused, so a name
// that comes from outside (a server reply) can never reach other files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// The data folder for a --data-dir value (empty = not given) and the
// environment's XDG_DATA_HOME and HOME (null or empty = unset). Returns ""
// when none of them gives a folder. An XDG_DATA_HOME that is not absolute
// is ignored, as the XDG rules say. The folder is absolute (a relative one
// is taken from the current folder) and normalised.
std::string ResolveDataDir(std::string_view flag, const char* xdg_data_home, const char* home);
// The same with the process environment.
std::string ResolveDataDir(std::string_view flag);

// Reads a whole local file of at most max_bytes. A folder, a file that
// cannot be read and one that holds more (a device like /dev/zero, a pipe
// that never ends) fail; no more than max_bytes + 64 KiB is ever read.
struct CappedRead {
  enum class Problem { None, Folder, Unreadable, TooLarge };
  Problem problem = Problem::None;
  std::string text;
  // "" when there was no problem, else the reason in a few words.
  std::string Why(std::size_t max_bytes) const;
};
CappedRead ReadFileCapped(const std::string& path, std::size_t max_bytes);
// Writes bytes as the whole of the file at path (made or emptied first);
// false when any of it could not be written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// True for a non-empty relative path with no "..", no "." and no empty part.
bool IsSafeRelativePath(std::string_view path);

class FileStore {
 public:
  FileStore(std::string data_dir, std::string assets_dir);

  const std::string& data_dir() const { return data_dir_; }
  const std::string& assets_dir() const { return assets_dir_; }
  // Creates the data folder if it is missing; false when it cannot be made.
  bool EnsureDataDir() const;
  // `relative` under the data folder, or "" when the path is not safe.
  std::string DataPath(std::string_view relative) const;

  // Whole-file reads and writes under the data folder. A write goes to a
  // temporary file first and is renamed into place, so a reader never sees
  // half a file; it creates missing folders. Unsafe paths fail.
  std::optional<std::string> ReadDataFile(std::string_view relative) const;
  bool WriteDataFile(std::string_view relative, std::string_view bytes) const;
  bool DataFileExists(std::string_view relative) const;
  // Creates the folder `relative` under the data folder if it is missing.
  // Returns whether it is there afterwards; `existed` tells whether it was before.
  bool EnsureDataFolder(std::string_view relative, bool* existed = nullptr) const;

  // A built-in resource from the assets folder, or nothing.
  std::optional<std::string> ReadAsset(std::string_view relative) const;

 private:
  std::string data_dir_;
  std::string assets_dir_;
};

}  // namespace rw
