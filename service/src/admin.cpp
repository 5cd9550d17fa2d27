/*
 * Runs one operator command against the service's store and turns the outcome into an exit code.
 * AdminMain sorts the arguments into options and words, checks the command and its word count,
 * then settles which database to use, with --database winning over the config file. Only then does
 * it open the store in the admin role and make the one call the command stands for. Command line
 * mistakes end in Usage with 2, failed work ends in Fail with 1, and success or --help gives 0.
 */
#include "admin.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "id_hash.h"
#include "store.h"

namespace svc {
namespace {

constexpr const char* kAdminUsage =
    "usage: ropewick-service admin [--config FILE] [--database CONNECTION] COMMAND\n"
    "  ban INSTALL       keep the install off the board; its posts change nothing\n"
    "  unban INSTALL     back on the board with the best it had\n"
    "  remove INSTALL    remove the install's best score\n"
    "  reset             remove every best score (installs and gems stay)\n"
    "  export FILE       every install as CSV (FILE - : standard output)\n"
    "  import FILE       add or replace installs from such a CSV, all or none\n"
    "  backup FILE       a consistent copy of the SQLite store while it runs\n"
    "  reload            after an edit by hand: the running instances read the board again\n"
    "INSTALL is an id_hash as exported, or device:ID for a device id (hashed with\n"
    "the id_salt). The running instances follow each change within a second.\n";

int Usage(const std::string& why) {
  std::cerr << "ropewick-service admin: " << why << "\n" << kAdminUsage;
  return 2;
}

int Fail(const std::string& why) {
  std::cerr << "ropewick-service admin: " << why << "\n";
  return 1;
}

}  // namespace

int AdminMain(int argc, char** argv) {
  std::optional<std::string> config_file, database;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kAdminUsage;
      return 0;
    }
    if (a == "--config" || a == "--database") {
      // The next argument is taken as the value whatever it looks like, and a repeated option
      // replaces the earlier value.
      if (i + 1 >= argc) return Usage(a + " needs a value");
      (a == "--config" ? config_file : database) = argv[++i];
      continue;
    }
    // Only a double dash marks an option, so a lone "-" passes through as a word and can name
    // standard input or output.
    if (a.rfind("--", 0) == 0) return Usage("unknown option " + a);
    words.push_back(a);
  }
  if (words.empty()) return Usage("no command");
  const std::string command = words[0];
  const bool takes_install = command == "ban" || command == "unban" || command == "remove";
  const bool takes_file = command == "export" || command == "import" || command == "backup";
  if (!takes_install && !takes_file && command != "reset" && command != "reload")
    return Usage("unknown command " + command);
  // The count includes the command itself: "ban X" is 2 words, "reset" is 1.
  const std::size_t wanted = takes_install || takes_file ? 2 : 1;
  if (words.size() != wanted)
    return Usage(command + (wanted == 2 ? " takes one argument" : " takes no argument"));

  std::string error;
  Config config;
  if (config_file) {
    auto c = LoadConfig(*config_file, error);
    if (!c) return Fail(error);
    config = *c;
  }
  if (database) {
    // The value is parsed as a one-line config, so it meets the same rules as a database line in
    // the file. The message is cut after its first ": " to drop the leading part.
    auto o = ParseConfig("database = " + *database + "\n", std::filesystem::current_path(), error);
    if (!o) return Usage("bad --database: " + error.substr(error.find(": ") + 2));
    // Only the database is copied; the other settings, id_salt among them, stay as --config left
    // them.
    config.start.database = o->start.database;
  }

  try {
    auto store = OpenStore(config.start.database, 1, StoreRole::kAdmin);
    std::string install;
    if (takes_install) {
      install = words[1];
      if (install.rfind("device:", 0) == 0) {
        // A configured salt comes before the store's own. The salt must be the one the installs
        // were hashed with, or the hash names no known install.
        const std::string salt =
            config.start.id_salt.empty() ? store->IdSalt() : config.start.id_salt;
        // 7 is the length of "device:", so "device:abc" hashes "abc".
        install = HashDeviceId(salt, install.substr(7));
      } else if (!IsIdHash(install)) {
        return Usage("INSTALL must be an id_hash (64 lowercase hex digits) or device:ID");
      }
    }
    if (command == "ban" || command == "unban") {
      if (!store->SetBanned(install, command == "ban")) return Fail("no such install");
    } else if (command == "remove") {
      if (!store->RemoveScore(install)) return Fail("no such install");
    } else if (command == "reset") {
      store->ResetBoard();
    } else if (command == "reload") {
      store->AnnounceEdit();
    } else if (command == "backup") {
      store->Backup(words[1]);
    } else if (command == "export") {
      long n = 0;
      if (words[1] == "-") {
        n = store->Export(std::cout);
      } else {
        // The export holds every install: the operator's alone, like the store.
        const int fd = ::open(words[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return Fail("cannot write " + words[1]);
        ::close(fd);
        // The file already exists by now, so a newly created one keeps its 0600 mode, which
        // ofstream has no way to ask for.
        std::ofstream out(words[1], std::ios::binary | std::ios::trunc);
        n = store->Export(out);
        // Flushed before the test so that a late write error, such as a full disk, shows in the
        // stream state.
        out.flush();
        if (!out) return Fail("cannot write " + words[1]);
      }
      // The count goes to standard error because with "-" standard output carries the CSV.
      std::cerr << "exported " << n << " installs\n";
    } else if (command == "import") {
      long n = 0;
      if (words[1] == "-") {
        n = store->Import(std::cin);
      } else {
        std::ifstream in(words[1], std::ios::binary);
        if (!in) return Fail("cannot read " + words[1]);
        n = store->Import(in);
      }
      std::cerr << "imported " << n << " installs\n";
    }
  } catch (const StoreError& e) {
    return Fail(e.what());
  }
  return 0;
}

}  // namespace svc
