#pragma once
// The device identifier the game sends to its service. The machine id is
// confidential (it identifies the machine to every program), so it never
// leaves the machine: the identifier is a keyed one-way hash of it that is
// stable for this game and useless for linking to other programs. Without
// a machine id, a random identifier is made at first start and kept in
// the preferences.

#include <string>
#include <string_view>

namespace rw {

class PrefsStore;

// 32 lower-case hex digits derived from a machine id.
std::string DeviceIdFromMachineId(std::string_view machine_id);

// The identifier for this device: from the machine id file if it holds an
// id, else the one stored in `prefs` under kDeviceIdPref (made and stored
// on first use). `prefs` may be null (the random id then lasts one run).
std::string DeviceUniqueIdentifier(PrefsStore* prefs,
                                   const std::string& machine_id_path = "/etc/machine-id");

// 32 random lower-case hex digits.
std::string RandomDeviceId();

inline constexpr const char* kDeviceIdPref = "DeviceUUID";

}  // namespace rw
