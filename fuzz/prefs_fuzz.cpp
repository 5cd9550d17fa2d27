// The preferences store on random keys, values and operations, against
// a real SQLite database in a temporary folder. Every read must give back
// what a simple in-memory model says: the last value written of that
// kind, nothing for the other kind, nothing after DeleteAll; the same
// after the database is closed and opened again. Keys and values are any
// bytes (NULs, invalid UTF-8, quotes, SQL).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_support.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"

namespace {

struct Store {
  std::string dir;
  std::string path;
  std::unique_ptr<rw::SqlitePrefs> prefs;
  Store() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/ropewick-fuzz-prefs-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    path = dir + "/prefs.sqlite";
    Reopen();
  }
  void Reopen() {
    prefs.reset();
    prefs = rw::SqlitePrefs::Open(path);
    RW_FUZZ_CHECK(prefs->persistent(), "the store fell back to memory");
  }
};

// One database for the whole process (opening one per input is slow),
// removed with its folder at exit.
Store* the_store = nullptr;

Store& TheStore() {
  if (!the_store) {
    the_store = new Store();
    std::atexit([] {
      the_store->prefs.reset();
      std::error_code ec;
      std::filesystem::remove_all(the_store->dir, ec);
    });
  }
  return *the_store;
}

using Model = std::map<std::string, std::variant<int, std::string>>;

void CheckKey(const rw::SqlitePrefs& prefs, const Model& model, const std::string& key) {
  auto it = model.find(key);
  const std::optional<int> i = prefs.GetInt(key);
  const std::optional<std::string> s = prefs.GetString(key);
  if (it == model.end()) {
    RW_FUZZ_CHECK(!i && !s, "a key that was never written (or was deleted) reads back");
  } else if (std::holds_alternative<int>(it->second)) {
    RW_FUZZ_CHECK(i && *i == std::get<int>(it->second), "int read-back differs");
    RW_FUZZ_CHECK(!s, "an int key reads back as a string");
  } else {
    RW_FUZZ_CHECK(s && *s == std::get<std::string>(it->second), "string read-back differs");
    RW_FUZZ_CHECK(!i, "a string key reads back as an int");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  Store& store = TheStore();
  store.prefs->DeleteAll();
  Model model;
  std::vector<std::string> keys;
  rw::fuzz::ByteReader in(data, size);
  for (int step = 0; step < 64 && !in.empty(); ++step) {
    const std::uint8_t op = in.Byte() % 8;
    // Keys are often reused so that overwrites and kind changes happen.
    std::string key;
    if (!keys.empty() && (in.Byte() & 1)) {
      key = keys[in.Byte() % keys.size()];
    } else {
      key = in.Text(24);
      keys.push_back(key);
    }
    switch (op) {
      case 0:
      case 1: {
        const int value = in.Int();
        store.prefs->SetInt(key, value);
        model[key] = value;
        break;
      }
      case 2:
      case 3: {
        const std::string value = in.Text(200);
        store.prefs->SetString(key, value);
        model[key] = value;
        break;
      }
      case 4:
        store.prefs->DeleteAll();
        model.clear();
        break;
      case 5:
        store.Reopen();
        break;
      default:
        break;
    }
    CheckKey(*store.prefs, model, key);
  }
  for (const std::string& key : keys) CheckKey(*store.prefs, model, key);
  return 0;
}
