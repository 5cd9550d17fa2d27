// The real game against a service over HTTPS whose certificate is wrong:
// expired, self-signed, or made out to another host. Each is refused with
// one log line that names the reason, and the game plays on offline; a
// sound certificate from the same authority is taken (expired and
// wrong-host are only found once the authority is trusted). The authority is the only one the
// system trusts here: a private mount namespace binds its certificate over
// the system's bundle (skipped without the right to mount, or without the
// openssl command). The servers are `openssl s_server` on 127.0.0.1.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace rw::test {
namespace {

constexpr const char* kBundle = "/etc/ssl/certs/ca-certificates.crt";

// The output of each case, split at its "==case NAME==" marker.
std::string CasePart(const std::string& text, const std::string& name) {
  const std::string marker = "==case " + name + "==\n";
  const std::size_t start = text.find(marker);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("==case ", start + marker.size());
  return text.substr(start + marker.size(),
                     end == std::string::npos ? std::string::npos : end - start - marker.size());
}

TEST(TlsFaultsGame, WrongCertificatesAreRefusedByNameAndTheGamePlaysOffline) {
  if (!std::filesystem::exists(kBundle)) GTEST_SKIP() << "no certificate bundle at " << kBundle;
  if (RunProgram("/bin/sh", {"-c", "command -v openssl"}).exit_code != 0)
    GTEST_SKIP() << "no openssl command";
  TempDir dir;
  // Makes the authority and the four servers' certificates, then, with the
  // authority bound over the system's bundle, runs the game against each.
  const std::string script = std::string(R"(set -u; DIR="$0"; GAME="$1"; cd "$DIR"
key() { echo "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"; }
openssl req -x509 $(key) -days 2 -subj "/CN=Ropewick test authority" -keyout ca.key -out ca.pem 2>/dev/null
sign() {  # name, host, days
  openssl req -new $(key) -subj "/CN=$2" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  printf 'subjectAltName=%s\n' "$2" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days "$3" \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
}
sign good IP:127.0.0.1 2
sign expired IP:127.0.0.1 -1
sign wronghost DNS:other.example 2
openssl req -x509 $(key) -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
  -keyout selfsigned.key -out selfsigned.pem 2>/dev/null
mount --bind ca.pem )") + kBundle +
                             R"( || exit 97
for c in good expired wronghost selfsigned; do
  openssl s_server -accept 127.0.0.1:0 -cert "$c.pem" -key "$c.key" -www >"$c.log" 2>&1 &
  server=$!
  for i in $(seq 100); do grep -q '^ACCEPT' "$c.log" && break; sleep 0.05; done
  port=$(sed -n 's/^ACCEPT 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$c.log")
  echo "==case $c=="; echo "==case $c==" >&2
  "$GAME" --headless --frames 120 --data-dir "$DIR/data-$c" --report \
    --setting sync_host=https://127.0.0.1 --pref-string ProxyPort="$port" --setting http_timeout=2
  echo "exit $?"
  kill $server
done
)";
  const GameRun run =
      RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", script, dir.path, ROPEWICK_GAME_EXE});
  if (run.exit_code == 97) GTEST_SKIP() << "cannot mount in a private mount namespace here";
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const std::string good_out = CasePart(run.out, "good"), good_err = CasePart(run.err, "good");
  EXPECT_NE(good_out.find("exit 0"), std::string::npos) << good_err;
  // (openssl's test server answers no form post: the transfer times out.)
  EXPECT_EQ(good_err.find("refused the certificate"), std::string::npos) << good_err;

  struct Case {
    const char* name;
    const char* reason;  // what the log line must say
  } cases[] = {{"expired", "certificate has expired"},
               {"wronghost", "subject name"},
               {"selfsigned", "self-signed certificate"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = CasePart(run.out, c.name), err = CasePart(run.err, c.name);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << err;
    const std::size_t line = err.find("refused the certificate of https://127.0.0.1:");
    ASSERT_NE(line, std::string::npos) << err;
    EXPECT_NE(err.find(c.reason, line), std::string::npos) << err;
    EXPECT_EQ(err.find("refused the certificate", line + 1), std::string::npos)
        << "one line per server and reason: " << err;
    EXPECT_EQ(ReportField(out, "net_available"), "0");
  }
}

}  // namespace
}  // namespace rw::test
