#pragma once
// Runs the real game executable in a child process and collects its exit
// code, standard output and standard error; and temporary folders.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/log_check.h"

namespace rw::test {

struct GameRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the built `ropewick` with these arguments (no shell involved). Its
// "[error]" lines count as the test's own (support/log_check.h).
GameRun RunGame(const std::vector<std::string>& args);
// Runs the figure sandbox tool (tools/sandbox.cpp), which takes the game's flags.
GameRun RunSandbox(const std::vector<std::string>& args);
GameRun RunProgram(const std::string& exe, const std::vector<std::string>& args);
// The same with "NAME=VALUE" entries added to (or replacing in) the
// environment of the child; a plain "NAME" removes that variable.
GameRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                   const std::vector<std::string>& env);
// Runs the game as RunGame does and calls `action` once, while the game
// still runs, as soon as its standard error holds `text` (looked at every
// few milliseconds); never when the text does not come.
GameRun RunGameActingOn(const std::vector<std::string>& args, const std::string& text,
                        const std::function<void()>& action);

// A fresh folder under the system's temporary folder, removed with its contents.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Writes a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& content) const;
  std::string path;
};

std::string ReadFile(const std::string& path);

// A top-level field of a --report object, as its JSON text ("" when absent).
std::string ReportField(const std::string& report, const std::string& name);

// An input script of one tap (press, release 0.05 s later) at each
// (seconds, "x y") pair.
std::string TapScript(const std::vector<std::pair<double, std::string>>& taps);

// From the menu into a run, then taps across the screen for 20 seconds:
// ropes are fired, the figure swings, the run usually ends.
std::string PlayScript();

}  // namespace rw::test
