/*
 * Signs outgoing form fields with a keyed hash and manages the credential this needs. SignRequest
 * adds the version and the counter, has SignedText turn path and fields into one text, and appends
 * the hash of it. KeepServiceSecret sets the secret and restarts the counter that SignRequest
 * counts up; with an empty secret the fields pass through unchanged.
 */
#include "bridge/request_signing.h"

#include <algorithm>
#include <climits>

#include "data/game_data.h"
#include "platform/device_id.h"
#include "platform/sha256.h"

std::string SignedText(const std::string& path, const rw::FormFields& fields) {
  std::vector<const rw::FormField*> sorted;
  for (const rw::FormField& f : fields)
    if (f.name != "sig") sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(),
            [](const rw::FormField* a, const rw::FormField* b) { return a->name < b->name; });
  std::string text = "ropewick-sig-1\n" + path + "\n";
  // The byte lengths fix where each name and value ends, so moving a character between them
  // changes the text: "ab" with "xyz" becomes "2:ab3:xyz".
  for (const rw::FormField* f : sorted)
    text += std::to_string(f->name.size()) + ":" + f->name + std::to_string(f->value.size()) + ":" +
            f->value + "\n";
  return text;
}

rw::FormFields SignRequest(const std::string& path, rw::FormFields fields) {
  if (GameData::ServiceSecret.empty()) return fields;
  // The counter is kept before the request leaves: a request lost on the
  // way never lets its number be used twice.
  if (GameData::ServiceCounter == INT_MAX) return fields;
  GameData::SaveIntPrefs("ServiceCounter", ++GameData::ServiceCounter);
  fields.push_back({"sigVer", "1"});
  fields.push_back({"sigCount", std::to_string(GameData::ServiceCounter)});
  // Computed after sigVer and sigCount are added, so the hash covers both.
  const auto mac = rw::HmacSha256(GameData::ServiceSecret, SignedText(path, fields));
  fields.push_back({"sig", rw::ToHex(mac.data(), mac.size())});
  return fields;
}

bool KeepServiceSecret(const std::string& secret) {
  if (secret.size() != 64) return false;
  for (const char c : secret)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  GameData::ServiceSecret = secret;
  // The next signed request then carries sigCount 1.
  GameData::ServiceCounter = 0;
  GameData::SaveStringPrefs("ServiceSecret", secret);
  GameData::SaveIntPrefs("ServiceCounter", 0);
  return true;
}

bool TakeOwnInstallId() {
  if (!GameData::ReadStringPrefs("ServiceInstallId", "").empty()) return false;
  GameData::Phone_UUID = rw::RandomDeviceId();
  GameData::SaveStringPrefs("ServiceInstallId", GameData::Phone_UUID);
  return true;
}
