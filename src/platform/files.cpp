/*
 * Reads and writes whole files through system calls and keeps relative names inside two root
 * folders. FileStore's reads go through ReadWhole to ReadFileCapped, whose problem code becomes an
 * empty optional on the way back. Data names pass through DataPath, where "" means refused, and
 * asset names get the same IsSafeRelativePath check before they are joined to their root.
 * FileStore holds just the two root strings, so its const methods can change the disk but no
 * member.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "platform/paths.h"

namespace rw {

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so done advances by what it took and the loop
    // offers the rest.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // close stands first so that the descriptor is released even after a short write; its own
  // failure counts too, since some file systems report write errors only there.
  return ::close(fd) == 0 && done == bytes.size();
}
// Plain system calls: an ifstream's set-up (its locale, its buffer) costs
// more than reading one of the small files the game reads a hundred of at
// start.
CappedRead ReadFileCapped(const std::string& path, std::size_t max_bytes) {
  CappedRead r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    r.problem = folder ? CappedRead::Problem::Folder : CappedRead::Problem::Unreadable;
    if (fd >= 0) ::close(fd);
    return r;
  }
  // Opening a folder read-only succeeds on POSIX systems, so it has to be caught here, before read
  // fails on it.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    r.problem = CappedRead::Problem::Folder;
    return r;
  }
  // A regular file's size is known ahead (it may still change while read).
  const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
  // A size of 0 proves nothing, as files under /proc report it and still have content, so those
  // are read and capped by the loop.
  if (sized && static_cast<std::uintmax_t>(st.st_size) > max_bytes)
    r.problem = CappedRead::Problem::TooLarge;
  else if (sized)
    r.text.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[64 * 1024];
  while (r.problem == CappedRead::Problem::None) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno != EINTR) r.problem = CappedRead::Problem::Unreadable;
      // Goes back to the loop's condition: an interrupted read is tried again, any other error has
      // set problem and ends the loop.
      continue;
    }
    // Compares with the room left, which cannot wrap below zero. With max_bytes 100 and 90 bytes
    // held, a chunk of 10 fits and one of 11 is too large.
    if (static_cast<std::size_t>(got) > max_bytes - std::min(max_bytes, r.text.size()))
      r.problem = CappedRead::Problem::TooLarge;
    else
      r.text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (r.problem != CappedRead::Problem::None) {
    r.text.clear();
    r.text.shrink_to_fit();
  }
  return r;
}

namespace {

std::optional<std::string> ReadWhole(const std::string& path) {
  // Half the range of size_t, in effect no cap.
  CappedRead read = ReadFileCapped(path, static_cast<std::size_t>(-1) / 2);
  if (read.problem != CappedRead::Problem::None) return std::nullopt;
  return std::move(read.text);
}

}  // namespace

std::string CappedRead::Why(std::size_t max_bytes) const {
  switch (problem) {
    case Problem::None:
      return "";
    case Problem::Folder:
      return "is a folder, not a file";
    case Problem::Unreadable:
      return "is missing or not readable";
    case Problem::TooLarge:
      return "is larger than " + std::to_string(max_bytes >> 20) + " MiB";
  }
  return "";
}

// Made absolute once, against the folder the program started in: the
// cache is read back through file:// URLs, which need the whole path.
std::string ResolveDataDir(std::string_view flag, const char* xdg_data_home, const char* home) {
  if (!flag.empty()) return AbsolutePath(flag);
  if (xdg_data_home && *xdg_data_home == '/')
    return AbsolutePath(JoinPath(xdg_data_home, "ropewick"));
  if (home && *home) return AbsolutePath(JoinPath(home, ".local/share/ropewick"));
  return "";
}

std::string ResolveDataDir(std::string_view flag) {
  return ResolveDataDir(flag, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool IsSafeRelativePath(std::string_view path) {
  // A NUL would end the path early at c_str(), so the file opened would not be the one checked.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" start reaches 2, the size, and the empty last
  // part is refused.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

FileStore::FileStore(std::string data_dir, std::string assets_dir)
    : data_dir_(std::move(data_dir)), assets_dir_(std::move(assets_dir)) {}

bool FileStore::EnsureDataDir() const {
  return !data_dir_.empty() && MakeFolders(data_dir_);
}

std::string FileStore::DataPath(std::string_view relative) const {
  if (data_dir_.empty() || !IsSafeRelativePath(relative)) return "";
  return JoinPath(data_dir_, relative);
}

std::optional<std::string> FileStore::ReadDataFile(std::string_view relative) const {
  const std::string path = DataPath(relative);
  if (path.empty()) return std::nullopt;
  return ReadWhole(path);
}

bool FileStore::DataFileExists(std::string_view relative) const {
  return IsFile(DataPath(relative));
}

bool FileStore::WriteDataFile(std::string_view relative, std::string_view bytes) const {
  const std::string path = DataPath(relative);
  if (path.empty()) {
    LogWarning("files",
               "refused to write '" + std::string(relative) + "': not a plain relative path");
    return false;
  }
  // The result is not needed: without the folder, opening the temporary file fails below.
  MakeFolders(ParentPath(path));
  // Beside the target, so that rename stays within one folder and can replace the old file in one
  // step.
  const std::string temporary = path + ".part";
  if (!WriteWholeFile(temporary, bytes)) {
    ::unlink(temporary.c_str());
    LogWarning("files", "cannot write '" + path + "'");
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    LogWarning("files", "cannot write '" + path + "'");
    return false;
  }
  return true;
}

bool FileStore::EnsureDataFolder(std::string_view relative, bool* existed) const {
  const std::string path = DataPath(relative);
  const bool was = IsFolder(path);
  // Set before the refusal below, so the caller's flag is written on every path.
  if (existed) *existed = was;
  if (path.empty()) return false;
  return was || MakeFolders(path);
}

std::optional<std::string> FileStore::ReadAsset(std::string_view relative) const {
  if (assets_dir_.empty() || !IsSafeRelativePath(relative)) return std::nullopt;
  return ReadWhole(JoinPath(assets_dir_, relative));
}

}  // namespace rw
