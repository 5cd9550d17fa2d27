// Writes preferences through the real store as fast as it can, until it
// is killed, and reports every write after it has returned, one line a
// write on standard output (each line in one write(2), so a reader sees
// whole lines only):
//   int KEY VALUE      SetInt(KEY, VALUE) returned
//   str KEY VALUE      SetString(KEY, VALUE) returned
// Keys are "<prefix>_<n>" (new each write) and "<prefix>_last" (the
// latest n, overwritten every write). Used by the crash-safety test, which
// kills it with SIGKILL mid-burst and checks that the database still opens
// and holds every reported write.
// Usage: prefs_burst DATABASE PREFIX [MAX_WRITES]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"

namespace {

void Report(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) std::exit(1);  // the reader went away
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: prefs_burst DATABASE PREFIX [MAX_WRITES]\n");
    return 2;
  }
  const std::string prefix = argv[2];
  const long max_writes = argc > 3 ? std::atol(argv[3]) : -1;
  // A write the store could not make is only logged by it: here it ends
  // the run, so that every reported write is one the store says it made.
  rw::SetLogSink([](const rw::LogLine& line) {
    std::fprintf(stderr, "[%s] %s: %s\n", rw::LogLevelName(line.level), line.category.c_str(),
                 line.text.c_str());
    if (line.level >= rw::LogLevel::Warning) std::_Exit(1);
  });
  auto prefs = rw::SqlitePrefs::Open(argv[1]);
  if (!prefs->persistent() || !prefs->moved_aside().empty()) {
    std::fprintf(stderr, "prefs_burst: the database was not usable as it stood\n");
    return 1;
  }
  for (long n = 0; max_writes < 0 || n < max_writes; ++n) {
    const std::string key = prefix + "_" + std::to_string(n);
    if (n % 2 == 0) {
      prefs->SetInt(key, static_cast<int>(n));
      Report("int " + key + " " + std::to_string(n));
    } else {
      const std::string value = "value " + std::to_string(n) + " of " + prefix;
      prefs->SetString(key, value);
      Report("str " + key + " " + value);
    }
    prefs->SetInt(prefix + "_last", static_cast<int>(n));
    Report("int " + prefix + "_last " + std::to_string(n));
  }
  return 0;
}
