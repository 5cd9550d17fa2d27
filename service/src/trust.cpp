/*
 * Decides whether a request naming an install proves itself, and makes the secret that proof rests
 * on. Issue gives a new secret to the store; Check reads it back, signs the text from SignedText
 * again, compares, and only then moves the install's counter on. Holds and NameOf look in memory
 * before asking the store. One mutex guards both maps and is not held during store calls, so a
 * slow read does not block threads that find their answer in memory.
 */
#include "trust.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>

#include "log.h"
#include "store.h"

namespace svc {
namespace {

// Counters a double holds exactly: the browser build's numbers.
constexpr std::int64_t kMaxCounter = (std::int64_t{1} << 53) - 1;

std::string Hex(const unsigned char* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

const std::string* Field(const Form& form, const char* name) {
  const auto it = form.find(name);
  return it == form.end() ? nullptr : &it->second;
}

Proof Refused(std::string reason) {
  return {Proof::kRefused, std::move(reason)};
}

}  // namespace

std::string SignedText(const std::string& path, const Form& form) {
  std::string text = "ropewick-sig-1\n" + path + "\n";
  // A sigCount of 7 adds "8:sigCount1:7" and a line feed. The counter is thus under the signature,
  // while sig is skipped because it is computed from this text.
  for (const auto& [name, value] : form) {
    if (name == "sig") continue;
    text += std::to_string(name.size()) + ":" + name + std::to_string(value.size()) + ":" + value +
            "\n";
  }
  return text;
}

std::string SignatureOf(const std::string& secret, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
  return Hex(digest, length);
}

Trust::Trust(std::unique_ptr<CredentialStore> store) : store_(std::move(store)) {}

Proof Trust::Check(const std::string& path, const Form& form, const std::string& id_hash,
                   bool on_board) {
  const std::string* sig = Field(form, "sig");
  if (!sig && on_board) {
    if (Holds(id_hash))
      return Refused("this install signs its requests: an unsigned one is refused");
    return {};
  }
  const std::optional<Credential> held = store_->Find(id_hash);
  if (!sig) {
    if (held) return Refused("this install signs its requests: an unsigned one is refused");
    return {};
  }
  const std::string* count_text = Field(form, "sigCount");
  const std::string* version = Field(form, "sigVer");
  std::int64_t count = 0;
  if (!count_text || !version || *version != "1")
    return Refused("a signed request needs sigVer 1 and sigCount");
  const char* end = count_text->data() + count_text->size();
  const auto [ptr, ec] = std::from_chars(count_text->data(), end, count);
  // from_chars stops at the first character it cannot use, so ptr != end turns away "12x"; empty
  // or overflowing text sets ec.
  if (ec != std::errc() || ptr != end || count < 1 || count > kMaxCounter)
    return Refused("sigCount must be a whole number from 1 to " + std::to_string(kMaxCounter));
  if (!held) return Refused("this install holds no credential");
  const std::string expected = SignatureOf(held->secret, SignedText(path, form));
  // The sizes are compared first because CRYPTO_memcmp reads sig->size() bytes of both strings.
  // Its time does not depend on where they differ, so it does not tell how much matched.
  if (sig->size() != expected.size() || CRYPTO_memcmp(sig->data(), expected.data(), sig->size())) {
    LogInfo("a request with a forged signature refused (install " + id_hash.substr(0, 12) + ")");
    return Refused("the signature does not match");
  }
  // This comes after the signature check so that a forged request cannot use up counters. Another
  // request may have moved the counter since held was read, so a false from Advance refuses too.
  if (count <= held->counter || !store_->Advance(id_hash, count)) {
    LogInfo("a replayed request refused (install " + id_hash.substr(0, 12) + ")");
    return Refused("replayed request: sigCount is not above the last one");
  }
  return {Proof::kProven, ""};
}

std::string Trust::Issue(const Form& form, const std::string& id_hash) {
  const std::string* version = Field(form, "sigVer");
  if (!version || *version != "1") return "";
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    LogError("no random bytes for a credential; the install stays without one");
    return "";
  }
  std::string secret = Hex(bytes, sizeof bytes);
  return store_->Add(id_hash, secret) ? secret : "";
}

bool Trust::Holds(const std::string& id_hash) {
  // An install gets its credential at its first contact (Issue: only an
  // install the store did not know), before it has a score, and keeps
  // it: the answer never changes once the install is on the board, so it
  // is asked of the database once (a top of 100 is not 100 statements per
  // read, an unsigned post of a legacy install none). Only installs on
  // the board are asked here.
  {
    std::lock_guard lock(holds_mutex_);
    if (const auto it = holds_.find(id_hash); it != holds_.end()) return it->second;
  }
  const bool holds = store_->Find(id_hash).has_value();
  std::lock_guard lock(holds_mutex_);
  // Emptying a full map costs only repeated store reads. If two threads missed the same install at
  // once, emplace keeps the first answer.
  if (holds_.size() >= 1'000'000) holds_.clear();
  holds_.emplace(id_hash, holds);
  return holds;
}

void Trust::SetName(const std::string& id_hash, const std::string& name) {
  // The store goes first: if it throws, the map does not show a name that was never saved.
  store_->SetName(id_hash, name);
  std::lock_guard lock(holds_mutex_);
  names_[id_hash] = Name{name, std::chrono::steady_clock::now()};
}

std::string Trust::NameOf(const std::string& id_hash) {
  // Taken before the store read, so a slow read cannot make the cached name look newer than it is.
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(holds_mutex_);
    const auto it = names_.find(id_hash);
    if (it != names_.end() && now - it->second.read < std::chrono::seconds(1))
      return it->second.name;
  }
  std::string name = store_->NameOf(id_hash);
  std::lock_guard lock(holds_mutex_);
  if (names_.size() >= 100'000) names_.clear();
  names_[id_hash] = Name{name, now};
  return name;
}

}  // namespace svc
