/*
 * Splits, joins and normalises path text, and asks the system about files and folders. The text
 * functions work on spelling alone, so NormalPath takes out "x/.." even where x is a link.
 * AbsolutePath adds the current folder with JoinPath and then hands the result to NormalPath. The
 * folder functions report failure by their return values.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rw {

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
  std::string out(folder);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string ParentPath(std::string_view path) {
  // A trailing separator counts as an empty last part: "a/b/" gives "a/b".
  std::size_t end = path.rfind('/');
  if (end == std::string_view::npos) return "";
  while (end > 0 && path[end - 1] == '/') --end;
  // Nothing but separators before the last part means the root: "//a" gives "/".
  return end == 0 ? "/" : std::string(path.substr(0, end));
}

std::string PathStem(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (leaf == "." || leaf == "..") return std::string(leaf);
  const std::size_t dot = leaf.rfind('.');
  // A dot in front belongs to the name, so ".cfg" stays whole, while "a.tar.gz" loses only ".gz".
  return std::string(dot == std::string_view::npos || dot == 0 ? leaf : leaf.substr(0, dot));
}

std::string NormalPath(std::string_view path) {
  if (path.empty()) return "";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  // Whether the normal form ends in a separator: a trailing one, or the
  // one before a "." or a "x/.." taken out.
  bool trailing = false;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) {
      trailing = true;
    } else if (part == ".") {
      trailing = true;
    } else if (part == "..") {
      // A ".." cancels a named part but not another "..", so the relative "../../a" keeps both.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        trailing = true;
      } else if (rooted) {
        trailing = true;  // nothing above the root
      } else {
        parts.push_back(part);
        trailing = false;
      }
    } else {
      parts.push_back(part);
      trailing = false;
    }
  }
  if (path.back() == '/') trailing = true;
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  // "a/b/.." becomes "a/", but "a/.." leaves no parts and becomes ".", and "../" becomes "..".
  if (trailing && !parts.empty() && parts.back() != "..") out += '/';
  return out.empty() ? "." : out;
}

std::string AbsolutePath(std::string_view path) {
  if (!path.empty() && path.front() == '/') return NormalPath(path);
  std::string here(256, '\0');
  while (!::getcwd(here.data(), here.size())) {
    // ERANGE means the buffer is too small, so it doubles and tries again. After another error the
    // path is normalised but stays relative.
    if (errno != ERANGE) return NormalPath(path);
    here.resize(here.size() * 2);
  }
  // Drops the zero padding, which would otherwise end up in the middle of the joined path.
  here.resize(std::strlen(here.c_str()));
  return NormalPath(JoinPath(here, path));
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  // Each folder from the top down; one there already is no failure.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    // Skips the repeated separators of "a//b". The result is ignored because the IsFolder call at
    // the end decides.
    if (path[slash - 1] != '/') ::mkdir(path.substr(0, slash).c_str(), 0777);
  }
  ::mkdir(path.c_str(), 0777);
  return IsFolder(path);
}

std::optional<std::vector<std::string>> FolderNames(const std::string& folder, std::string* why) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (why) *why = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // must be zero before each call.
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  const int failed = errno;
  ::closedir(dir);
  if (failed) {
    if (why) *why = std::strerror(failed);
    return std::nullopt;
  }
  return names;
}

}  // namespace rw
