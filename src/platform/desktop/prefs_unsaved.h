#pragma once
// The file of preference writes that could not reach the database yet
// ("prefs.sqlite.unsaved"): its text form, and a write that is on disk
// when it returns.
//
// The text is line-based and every key and text value is in hex, so no
// byte of a key or value (a newline, a NUL) can change how it is read:
//   ropewick-unsaved 1
//   D                       every key deleted (comes first when present)
//   d <key>                 one key deleted
//   i <key> <int>           an int value
//   s <key> <text>          a text value

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rw {

struct UnsavedWrites {
  bool delete_all = false;
  // monostate: the key is deleted
  std::map<std::string, std::variant<std::monostate, int, std::string>, std::less<>> writes;
};

std::string EncodeUnsaved(const UnsavedWrites& unsaved);
// Nothing when the text is not a whole file of this form.
std::optional<UnsavedWrites> DecodeUnsaved(std::string_view text);

// Writes `bytes` to a file beside `path`, syncs it, renames it over `path`
// and syncs the folder, so that either the old or the new file is there
// after a crash. False (with `path` as it was) when any step fails.
bool WriteFileSynced(const std::string& path, std::string_view bytes);

}  // namespace rw
