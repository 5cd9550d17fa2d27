#include "platform/device_id.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <ctime>

#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/sha256.h"

namespace rw {
namespace {

std::string ReadMachineId(const std::string& path) {
  const CappedRead read = ReadFileCapped(path, 4096);
  if (read.problem != CappedRead::Problem::None) return "";
  std::string id = read.text.substr(0, read.text.find('\n'));
  while (!id.empty() && (id.back() == ' ' || id.back() == '\r' || id.back() == '\t')) id.pop_back();
  // A machine id is 32 hex digits; "uninitialized" and empty files are not ids.
  if (id.size() != 32) return "";
  for (char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
  return id;
}

}  // namespace

// The system's entropy, as std::random_device draws it, without the
// system_error it throws (which brings printf's core into the browser's
// module for its texts). Where there is none, a mix of the clock and an
// address, which still tells installs apart.
std::string RandomDeviceId() {
  unsigned char bytes[32];
  if (::getentropy(bytes, sizeof bytes) != 0) {
    std::uint64_t x = static_cast<std::uint64_t>(std::time(nullptr)) ^
                      static_cast<std::uint64_t>(std::clock()) ^
                      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&bytes));
    for (unsigned char& b : bytes) {
      x += 0x9e3779b97f4a7c15u;  // SplitMix64
      std::uint64_t z = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
      b = static_cast<unsigned char>(z ^ (z >> 31));
    }
  }
  std::string out;
  static const char* digits = "0123456789abcdef";
  for (unsigned char b : bytes) out += digits[b & 15];
  return out;
}

std::string DeviceIdFromMachineId(std::string_view machine_id) {
  const auto digest = HmacSha256(machine_id, "ropewick device identifier");
  // Sixteen bytes of the digest give 32 digits, the length RandomId produces too.
  return ToHex(digest.data(), 16);
}

std::string DeviceUniqueIdentifier(PrefsStore* prefs, const std::string& machine_id_path) {
  const std::string machine_id = ReadMachineId(machine_id_path);
  if (!machine_id.empty()) return DeviceIdFromMachineId(machine_id);
  if (prefs) {
    if (auto stored = prefs->GetString(kDeviceIdPref); stored && !stored->empty()) return *stored;
  }
  std::string id = RandomDeviceId();
  if (prefs) prefs->SetString(kDeviceIdPref, id);
  return id;
}

}  // namespace rw
