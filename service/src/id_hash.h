#pragma once
// Installs are stored under a hash of their device id; the id itself is
// never written anywhere.

#include <string>

namespace svc {

// Lower-case hex of HMAC-SHA-256(salt, device id).
std::string HashDeviceId(const std::string& salt, const std::string& device_id);

}  // namespace svc
