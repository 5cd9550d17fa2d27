/*
 * Computes a keyed hash of a device id as hex text; the same salt and id give the same text, so
 * hashes made under a changed salt no longer match earlier ones.
 */
#include "id_hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace svc {

std::string HashDeviceId(const std::string& salt, const std::string& device_id) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), salt.data(), static_cast<int>(salt.size()),
       reinterpret_cast<const unsigned char*>(device_id.data()), device_id.size(), digest, &length);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace svc
