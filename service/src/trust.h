#pragma once
// Install credentials and signed requests.
//
// A new install that asks for one ("sigVer" = 1 in its first contact) gets
// a random secret in the reply ("secret", 64 hex digits). From then on it
// signs every request that names it: "sigCount" (a counter above the one
// of its last request) and "sig", the lower-case hex HMAC-SHA-256 under
// the secret of SignedText(path, fields). The service refuses such an
// install's requests when they are unsigned, forged or replayed. Installs
// without a credential (older games) are served as before; their scores
// are marked unverified on the board. Secrets are never logged.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "credentials.h"
#include "form.h"

namespace svc {

struct Proof {
  enum Kind { kLegacy, kProven, kRefused };
  Kind kind = kLegacy;
  std::string reason;  // kRefused: why, for the client
};

// "ropewick-sig-1", the path, then every field but "sig" in name order as
// <length>:<name><length>:<value> and a line feed (lengths in bytes,
// decimal): no field's text can pass for another's.
std::string SignedText(const std::string& path, const Form& form);
// Lower-case hex HMAC-SHA-256 of `text` under `secret`.
std::string SignatureOf(const std::string& secret, const std::string& text);

class Trust {
 public:
  explicit Trust(std::unique_ptr<CredentialStore> store);

  // Whether a request to `path` naming install `id_hash` proves itself,
  // needs not (an install without a credential) or is refused. Throws
  // StoreError when the database fails. `on_board`: the install has a
  // score, so whether it holds a credential is settled (see Holds), and
  // an unsigned request of it is judged without a database read.
  Proof Check(const std::string& path, const Form& form, const std::string& id_hash,
              bool on_board = false);
  // A fresh secret for an install registered just now that asked for one
  // ("sigVer" = 1); "" when it did not ask or holds one already.
  std::string Issue(const Form& form, const std::string& id_hash);
  // Whether the install holds a credential (its scores are signed).
  bool Holds(const std::string& id_hash);
  // The install's display name, as read from the database at most a
  // second ago (changes show within a second, here and on every other
  // instance; a top of 100 is not 100 statements per read).
  std::string NameOf(const std::string& id_hash);
  // Stores a new display name (seen here at once).
  void SetName(const std::string& id_hash, const std::string& name);
  CredentialStore& store() { return *store_; }

 private:
  std::unique_ptr<CredentialStore> store_;
  std::mutex holds_mutex_;
  std::unordered_map<std::string, bool> holds_;  // Holds' answers so far
  struct Name {
    std::string name;
    std::chrono::steady_clock::time_point read;
  };
  std::unordered_map<std::string, Name> names_;  // under holds_mutex_
};

}  // namespace svc
