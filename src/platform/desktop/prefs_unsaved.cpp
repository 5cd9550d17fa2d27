/*
 * Turns the preference writes still waiting for the database into line-based text and back, and
 * replaces a file on disk so that a crash leaves either the old or the new content. Encoding and
 * decoding mirror each other through the hex helpers, and decoding is all or nothing: one
 * malformed line rejects the whole text. The file writer knows nothing of the format and takes
 * bytes of any kind. No state is kept between calls.
 */
#include "platform/desktop/prefs_unsaved.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace rw {
namespace {

constexpr std::string_view kHeader = "ropewick-unsaved 1";

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps bytes from 0x80 up positive, so both table indexes stay within 0 to
  // 15; 0xE9 becomes "e9".
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Accepts lowercase only, the form Hex writes; -1 marks anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unhex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// Splits off the text up to the next space (or the end).
std::string_view Field(std::string_view& line) {
  const std::size_t space = line.find(' ');
  const std::string_view field = line.substr(0, space);
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return field;
}

// A write may take only part of the bytes, so the loop drops what was taken and goes on; a signal
// that interrupts it just means another try.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string EncodeUnsaved(const UnsavedWrites& unsaved) {
  std::string text(kHeader);
  text += '\n';
  if (unsaved.delete_all) text += "D\n";
  for (const auto& [key, value] : unsaved.writes) {
    if (const int* n = std::get_if<int>(&value))
      text += "i " + Hex(key) + " " + std::to_string(*n) + "\n";
    else if (const std::string* s = std::get_if<std::string>(&value))
      text += "s " + Hex(key) + " " + Hex(*s) + "\n";
    else
      text += "d " + Hex(key) + "\n";
  }
  return text;
}

std::optional<UnsavedWrites> DecodeUnsaved(std::string_view text) {
  UnsavedWrites unsaved;
  bool header = false;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A file cut short by a crash mid-write is not this form: every line ends.
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
      continue;
    }
    const std::string_view kind = Field(line);
    // A "D" on any later line falls to the else branch, where its missing key decodes as empty and
    // the text is refused.
    if (kind == "D" && line.empty() && first) {
      unsaved.delete_all = true;
    } else {
      const std::optional<std::string> key = Unhex(Field(line));
      if (!key || key->empty()) return std::nullopt;
      if (kind == "d" && line.empty()) {
        unsaved.writes.insert_or_assign(*key, std::monostate{});
      } else if (kind == "i") {
        int n = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), n);
        // The number must fill the rest of the line: "12x" stops before the x, and a value too
        // large for int sets ec.
        if (ec != std::errc() || ptr != line.data() + line.size() || line.empty())
          return std::nullopt;
        unsaved.writes.insert_or_assign(*key, n);
      } else if (kind == "s") {
        // An empty rest is valid here: "s 6b " gives key "k" an empty string.
        std::optional<std::string> value = Unhex(line);
        if (!value) return std::nullopt;
        unsaved.writes.insert_or_assign(*key, std::move(*value));
      } else {
        return std::nullopt;
      }
    }
    first = false;
  }
  if (!header) return std::nullopt;
  return unsaved;
}

bool WriteFileSynced(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".part";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The data must be synced before the rename, or a crash could leave the final name on incomplete
  // content.
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Closed on its own line so that the descriptor is released even when writing failed.
  const bool closed = ::close(fd) == 0;
  std::error_code ec;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  // The rename is durable only once the folder's entry is on disk too.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace rw
