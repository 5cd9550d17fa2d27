// ropewick-service: the game's online service. See README.md, "The game
// service", for the configuration file and the endpoints.

#include <sys/resource.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "admin.h"
#include "config.h"
#include "log.h"
#include "ropewick_version.h"
#include "server.h"
#include "store.h"

namespace {

constexpr const char* kUsage =
    "usage: ropewick-service [--config FILE] [--port N] [--listen ADDRESS] [--database "
    "CONNECTION]\n"
    "  --config FILE        the operator's configuration (see README.md); re-read when it changes\n"
    "  --port N             port to listen on (0: any free port); overrides the file\n"
    "  --listen ADDRESS     address to listen on (default 127.0.0.1); overrides the file\n"
    "  --database CONNECTION\n"
    "                       sqlite:FILE (default ropewick-service.sqlite) or\n"
    "                       postgresql://user@host/dbname; overrides the file\n"
    "  --version            the version (and the commit it was built from)\n"
    "       ropewick-service admin ...   the operator's edits (admin --help)\n";

int Usage(const std::string& why) {
  std::cerr << "ropewick-service: " << why << "\n" << kUsage;
  return 2;
}

// Size is compared along with time, so an edit too quick for the file system's time resolution
// still shows if it changes the length.
struct FileStamp {
  std::filesystem::file_time_type time{};
  std::uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

// The error_code overloads don't throw. A missing file gives the same fixed values each time, so
// its absence counts as one change and not as a new one at every tick.
FileStamp Stamp(const std::filesystem::path& p) {
  std::error_code ec;
  FileStamp s;
  s.time = std::filesystem::last_write_time(p, ec);
  s.size = std::filesystem::file_size(p, ec);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Shifted by one, so that "admin" takes the place of the program name in argv[0].
  if (argc > 1 && std::strcmp(argv[1], "admin") == 0) return svc::AdminMain(argc - 1, argv + 1);
  // Kept as optionals to the end: whether an option was given decides, here and at each reload, if
  // its value replaces the file's.
  std::optional<std::string> config_file, port_text, listen, database;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--version") {
      std::cout << "ropewick-service " ROPEWICK_VERSION_TEXT "\n";
      return 0;
    }
    std::optional<std::string>* target = a == "--config"     ? &config_file
                                         : a == "--port"     ? &port_text
                                         : a == "--listen"   ? &listen
                                         : a == "--database" ? &database
                                                             : nullptr;
    if (!target) return Usage("unknown option " + a);
    if (i + 1 >= argc) return Usage(a + " needs a value");
    *target = argv[++i];
  }

  std::string error;
  svc::Config config;
  // Taken before the file is read: an edit made from here on is seen.
  const FileStamp loaded = config_file ? Stamp(*config_file) : FileStamp{};
  if (config_file) {
    auto c = svc::LoadConfig(*config_file, error);
    if (!c) {
      std::cerr << "ropewick-service: " << error << "\n";
      return 2;
    }
    config = *c;
  }
  // Command-line values go through the same checks as the file's.
  std::string overrides;
  // "--port 8080" becomes the line "port = 8080", as if it stood in a file.
  if (port_text) overrides += "port = " + *port_text + "\n";
  if (listen) overrides += "listen = " + *listen + "\n";
  if (database) overrides += "database = " + *database + "\n";
  if (!overrides.empty()) {
    auto o = svc::ParseConfig(overrides, std::filesystem::current_path(), error);
    if (!o) {
      error = error.substr(error.find(": ") + 2);
      return Usage("bad value: " + error);
    }
    // Only the options given are copied. The other fields of o hold defaults and would wipe out
    // what the file set.
    if (port_text) config.start.port = o->start.port;
    if (listen) config.start.listen = o->start.listen;
    if (database) config.start.database = o->start.database;
  }

  // Signals are taken by one thread (below); every thread started from here
  // on inherits the mask.
  sigset_t signals;
  // Blocked before the store and the service are opened, as either may start threads. A thread
  // with these signals unblocked could receive one, and its default action would end the process
  // instead of reaching sigtimedwait.
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // Every connection is a file descriptor: take all the kernel allows this
  // process, and keep the connection cap under it (with room for the
  // store's files and connections).
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    if (files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      setrlimit(RLIMIT_NOFILE, &files);
      // Read back because setrlimit may have failed, and the cap below must rest on the limit
      // really in force.
      getrlimit(RLIMIT_NOFILE, &files);
    }
    // With max_connections 20000 the room needed is 20128. A limit of 4096 lowers the cap to 4096
    // - 128 = 3968. At 256 or below the cap is 128, which also keeps the unsigned subtraction from
    // wrapping.
    const auto room = static_cast<rlim_t>(config.start.max_connections) + 128;
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < room) {
      const int cap = files.rlim_cur > 256 ? static_cast<int>(files.rlim_cur - 128) : 128;
      svc::LogInfo("the open-files limit is " + std::to_string(files.rlim_cur) + ": at most " +
                   std::to_string(cap) + " connections at once (max_connections " +
                   std::to_string(config.start.max_connections) + ")");
      config.start.max_connections = cap;
    }
  }

  // Declared before the service, which is given a reference to it, and so destroyed after it.
  std::unique_ptr<svc::Store> store;
  try {
    store = svc::OpenStore(config.start.database, 16);
    // Filled in before the service gets its copy of the settings. Installs are found by a hash
    // made with this salt, so another salt would make known devices look new.
    if (config.start.id_salt.empty()) config.start.id_salt = store->IdSalt();
  } catch (const svc::StoreError& e) {
    std::cerr << "ropewick-service: cannot open the store: " << e.what() << "\n";
    return 1;
  }
  svc::Service service(config, *store);
  if (!service.Bind(error)) {
    std::cerr << "ropewick-service: " << error << "\n";
    return 1;
  }
  const std::string scheme = config.start.tls_cert.empty() ? "http" : "https";
  // Printed after Bind, when port() holds the real port even if 0 was asked for. std::endl
  // flushes, so a program reading this through a pipe sees it at once.
  std::cout << "ropewick-service: listening on " << scheme << "://" << config.start.listen << ":"
            << service.port() << "/ (store: " << store->Describe() << ")" << std::endl;

  std::atomic<bool> running{true};
  std::thread control([&] {
    // Starts from the stamp taken before the first load, so an edit made during start-up is picked
    // up at the first tick.
    FileStamp seen = loaded;
    const timespec tick{0, 250'000'000};
    while (running) {
      siginfo_t info;
      // Returns a signal as soon as one arrives, or -1 after 250 ms. Either way the flushes below
      // run, about four times a second when all is quiet.
      const int sig = sigtimedwait(&signals, &info, &tick);
      service.FlushAccessLog();
      svc::FlushRepeats();
      if (sig == SIGINT || sig == SIGTERM) {
        // No new connections; the requests in flight are answered (their
        // writes committed) before Run returns, within the grace time.
        svc::LogInfo("stopping");
        // Cleared before Stop, since Run may return as soon as Stop is called. Main would
        // otherwise still see true and signal a thread that is already leaving.
        running = false;
        service.Stop();
        return;
      }
      if (!config_file) continue;
      const FileStamp now = Stamp(*config_file);
      // SIGHUP forces a reload even when the stamp is unchanged.
      if (sig != SIGHUP && now == seen) continue;
      // Stored before loading and whatever the result: a broken file is reported once, not at
      // every tick, and an edit made while it is being read shows as a new stamp next time.
      seen = now;
      // From here on error belongs to this thread. Main last uses it before the thread starts.
      auto next = svc::LoadConfig(*config_file, error);
      if (!next) {
        svc::LogError("configuration not reloaded, the running one stays: " + error);
        continue;
      }
      // The command line's values stand; other start settings wait for a restart.
      if (port_text) next->start.port = config.start.port;
      if (listen) next->start.listen = config.start.listen;
      if (database) next->start.database = config.start.database;
      // A salt the file leaves empty came from the store at the start. Without this, the
      // comparison below would report a change on every reload.
      if (next->start.id_salt.empty()) next->start.id_salt = config.start.id_salt;
      // The running value may have been lowered to fit the open-files limit, so a difference from
      // the file is not taken for an edit.
      next->start.max_connections = config.start.max_connections;
      // config keeps the values of the start, so the notice returns at each reload for as long as
      // the file differs from them.
      if (!(next->start == config.start))
        svc::LogInfo(
            "listen, port, database, tls, icons, id_salt, threads, connection limits, time-outs "
            "and "
            "access_log change at the next start");
      service.Update(next->game, next->limits);
      svc::LogInfo("configuration reloaded from " + *config_file);
    }
  });
  service.Run();
  if (running) {
    // The server stopped by itself.
    running = false;
    // Wakes the control thread from its wait, so that join needn't sit out the tick. The signal is
    // blocked there, so it stays pending for sigtimedwait and doesn't end the process.
    pthread_kill(control.native_handle(), SIGTERM);
  }
  control.join();
  // Writes the lines added since the control thread's last flush, now that no request is being
  // served.
  service.FlushAccessLog();
  svc::FlushRepeats();
  return 0;
}
