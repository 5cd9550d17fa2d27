#pragma once
// Paths and folders with plain system calls. libc++'s std::filesystem was
// 14 KB of the browser's module (6 KB gzip) for the handful of calls the
// game makes; these give the same results (tests/platform/paths_test.cpp
// compares them with it).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// `name` under `folder` as std::filesystem::path's operator/ makes it: an
// absolute name stands alone, an empty folder adds nothing.
std::string JoinPath(std::string_view folder, std::string_view name);
// The path without its last part ("/a/b" -> "/a", "/a" -> "/", "a" -> "").
std::string ParentPath(std::string_view path);
// The last part without its last extension ("/a/head@2x.png" -> "head@2x").
std::string PathStem(std::string_view path);
// "." and "x/.." parts taken out, separators single (lexically_normal).
std::string NormalPath(std::string_view path);
// Absolute against the current folder, and normal.
std::string AbsolutePath(std::string_view path);

// Whether path names a folder, or a regular file (links followed).
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);
// Makes the folder and those above it that are missing; whether it is a
// folder afterwards.
bool MakeFolders(const std::string& path);
// The names of a folder's entries but "." and "..", in the system's order;
// nothing when it cannot be read, with the reason in *why.
std::optional<std::vector<std::string>> FolderNames(const std::string& folder, std::string* why);

}  // namespace rw
