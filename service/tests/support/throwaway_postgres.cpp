/*
 * Runs the helper command through a shell to start and stop a server, taking the last line of a
 * successful start as the connection URI and otherwise keeping its output as the reason.
 */
#include "support/throwaway_postgres.h"

#include <cstdio>
#include <cstdlib>

namespace svc::test {
namespace {

// Runs a command (paths made by the tests: no shell metacharacters) and
// returns its exit code and output.
int Run(const std::string& command, std::string& output) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ThrowawayPostgres::ThrowawayPostgres(const std::string& parent) : dir_(parent + "/pg") {
  std::string out;
  const int rc = Run(std::string(ROPEWICK_PG_THROWAWAY) + " start " + dir_, out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // The trailing newlines had to go first, or the last line would be empty.
  const auto last = out.rfind('\n');
  const std::string last_line = last == std::string::npos ? out : out.substr(last + 1);
  if (rc == 0 && last_line.rfind("postgresql://", 0) == 0)
    uri = last_line;
  else
    why = out.empty() ? "pg-throwaway failed" : out;
}

ThrowawayPostgres::~ThrowawayPostgres() {
  Stop();
}

// The destructor calls this as well, so after an explicit Stop the command runs a second time on
// the same folder; its result is ignored.
void ThrowawayPostgres::Stop() {
  std::string out;
  Run(std::string(ROPEWICK_PG_THROWAWAY) + " stop " + dir_, out);
}

}  // namespace svc::test
