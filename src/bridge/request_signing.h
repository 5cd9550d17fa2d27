#pragma once
// Signed requests to the game service. A new install asks for a credential
// in its first contact ("sigVer" = 1) and keeps the secret of the reply
// with its preferences; every later request that names the install then
// carries "sigVer", "sigCount" (one above the last, kept too) and "sig":
// the lower-case hex HMAC-SHA-256 under the secret of
//   "ropewick-sig-1\n" <path> "\n"
// and, for every field but "sig" in name order, <bytes of the name> ":"
// <name> <bytes of the value> ":" <value> "\n" (lengths in decimal). A
// service that does not know the fields ignores them; without a secret
// (an older service) the fields go unsigned, as they always did.

#include <string>

#include "platform/http.h"

// The fields as sent to `path` ("/" for the posts, "/leaderboard").
rw::FormFields SignRequest(const std::string& path, rw::FormFields fields);
// The text that is signed (see above).
std::string SignedText(const std::string& path, const rw::FormFields& fields);
// Takes a first-contact reply's "secret" when this install has none yet:
// 64 hex digits, kept in the preferences. False when it is not one.
bool KeepServiceSecret(const std::string& secret);
// After the service refused an unsigned first contact (403: the device's id
// belongs to an install with a credential, this one's earlier life before
// its preferences were lost): this install takes a random id of its own,
// kept in the preferences ("ServiceInstallId"), and is new to the service.
// False when it has one already (nothing to change).
bool TakeOwnInstallId();
