/*
 * Starts a program with its output sent to files in a temporary directory, waits for it and
 * returns the exit code with both texts. All the public run functions go through Run(), which also
 * hands the child's standard error to the log check. The rest are helpers around such runs:
 * temporary directories, reading a field out of a report, and writing input scripts of timed taps.
 */
#include "support/run_game.h"

#include "support/log_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace rw::test {

GameRun RunGame(const std::vector<std::string>& args) {
  return RunProgram(ROPEWICK_GAME_EXE, args);
}

GameRun RunSandbox(const std::vector<std::string>& args) {
  return RunProgram(ROPEWICK_SANDBOX_EXE, args);
}

namespace {

GameRun Run(const std::string& exe, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const std::string& text,
            const std::function<void()>& action) {
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> env_storage;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // An entry of env replaces the inherited variable of the same name. One without '=' only
    // removes it: "A=1" sets A, "A" unsets it.
    for (const std::string& extra : env) replaced = replaced || name_of(extra) == name_of(entry);
    if (!replaced) env_storage.push_back(entry);
  }
  for (const std::string& extra : env)
    if (extra.find('=') != std::string::npos) env_storage.push_back(extra);
  std::vector<char*> envp;
  // The pointers are taken once the storage is complete, because a growing vector would move the
  // strings they point into.
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Files rather than pipes, so a child that writes a lot never blocks on a full pipe. The
  // directory lasts until this function returns, after both files are read.
  TempDir io;
  const std::string out_path = io.path + "/out", err_path = io.path + "/err";
  std::vector<std::string> argv_storage{exe};
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  GameRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (action) {
      bool acted = false;
      // Polls every 5 ms while the child runs. The action runs on this thread, at most once, and
      // not at all if the child ends before the text is seen.
      while (waitpid(pid, &status, WNOHANG) == 0) {
        if (!acted && ReadFile(err_path).find(text) != std::string::npos) {
          acted = true;
          action();
        }
        usleep(5000);
      }
    } else {
      waitpid(pid, &status, 0);
    }
    // Death by a signal is reported the way shells do: signal 9 gives 137. If the spawn failed,
    // exit_code keeps its initial value.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  NoteChildStderr(run.err);
  return run;
}

}  // namespace

GameRun RunProgram(const std::string& exe, const std::vector<std::string>& args) {
  return Run(exe, args, {}, "", nullptr);
}

GameRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
  return Run(exe, args, env, "", nullptr);
}

GameRun RunGameActingOn(const std::vector<std::string>& args, const std::string& text,
                        const std::function<void()>& action) {
  return Run(ROPEWICK_GAME_EXE, args, {}, text, action);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ropewick-test-XXXXXX").string();
  // mkdtemp() writes the chosen name over the X's, so it needs the string's own buffer.
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  path = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal doesn't throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const std::string file = path + "/" + name;
  // The temporary stream closes at the end of the statement, so the content is written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Scans the text without parsing it and returns the raw value of the first field of that name, at
// whatever depth. In {"a":[1,2],"b":"x"}, a gives [1,2] and b gives "x" with its quotes; a missing
// name gives an empty string.
std::string ReportField(const std::string& report, const std::string& name) {
  const std::size_t at = report.find("\"" + name + "\":");
  if (at == std::string::npos) return "";
  // The 3 covers the two quotes and the colon.
  const std::size_t start = at + name.size() + 3;
  std::size_t end = start;
  int depth = 0;
  bool quoted = false;
  for (; end < report.size(); ++end) {
    const char c = report[end];
    // Skips the escaped character, so \" inside a string doesn't end it.
    if (c == '\\' && quoted) {
      ++end;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      // A closing bracket at depth 0 belongs to the enclosing object, so the value ends before it.
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
  }
  return report.substr(start, end - start);
}

// Each tap lasts 0.05: {1.5, "10 20"} gives "1.500000 down 10 20" and "1.550000 up 10 20". Lines
// follow the order of the list and are not sorted by time.
std::string TapScript(const std::vector<std::pair<double, std::string>>& taps) {
  std::string script;
  for (const auto& [at, where] : taps)
    script += std::to_string(at) + " down " + where + "\n" + std::to_string(at + 0.05) + " up " +
              where + "\n";
  return script;
}

// One tap at a fixed place, then 30 more at intervals of 0.6, the last at 18.4. The positions come
// from plain arithmetic, so each call gives the same script.
std::string PlayScript() {
  std::string s = "0.5 down 400 290\n0.6 up 400 290\n";
  for (int i = 0; i < 30; ++i) {
    const double t = 1.0 + i * 0.6;
    const std::string at =
        std::to_string(300 + (i * 137) % 450) + " " + std::to_string(40 + (i * 71) % 200) + "\n";
    s += std::to_string(t) + " down " + at + std::to_string(t + 0.1) + " up " + at;
  }
  return s;
}

}  // namespace rw::test
