#pragma once
// The installs' credentials (a random secret handed to a new install at
// its first contact, and the highest request counter it has used) and
// their display names. Kept in
// tables of their own (schema.h) in the same database as the installs ("sqlite:FILE"
// or "postgresql://..."). Safe to call from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace svc {

struct Credential {
  std::string secret;  // 64 hex digits; the key of the install's signatures
  std::int64_t counter = 0;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Throw StoreError when the database fails.
  virtual std::optional<Credential> Find(const std::string& id_hash) = 0;
  // False when the install holds a credential already (its secret stays).
  virtual bool Add(const std::string& id_hash, const std::string& secret) = 0;
  // Raises the install's counter to `counter`; false when it is not above
  // the stored one (a replayed or reordered request).
  virtual bool Advance(const std::string& id_hash, std::int64_t counter) = 0;
  // The install's display name ("" for none).
  virtual void SetName(const std::string& id_hash, const std::string& name) = 0;
  virtual std::string NameOf(const std::string& id_hash) = 0;
  // The install's best verified run (score 0 and "" for none); a run is
  // kept when it beats the kept one.
  struct Run {
    int score = 0;
    std::string record;
  };
  virtual Run BestRun(const std::string& id_hash) = 0;
  virtual void KeepRun(const std::string& id_hash, int score, const std::string& record) = 0;
  // A refused run, kept for the operator (table refused_runs).
  virtual void KeepRefused(const std::string& id_hash, int score, const std::string& record,
                           const std::string& reason, std::int64_t at_us) = 0;
};

std::unique_ptr<CredentialStore> OpenCredentials(const std::string& connection);

}  // namespace svc
