#include "platform/device_id.h"

#include <cctype>
#include <random>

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

std::string RandomDeviceId() {
  std::random_device device;
  std::string out;
  static const char* digits = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) out += digits[device() & 15];
  return out;
}

std::string DeviceIdFromMachineId(std::string_view machine_id) {
  const auto digest = HmacSha256(machine_id, "ropewick device identifier");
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
