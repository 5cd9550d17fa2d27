#pragma once
// The few failures that must stop the program at start-up (bad flags, a
// malformed input script, a broken asset file) go through here: one clear
// message on stderr and a known exit code.

#include <string_view>

namespace rw {

inline constexpr int kExitUsage = 2;  // bad command line, input script or asset file

[[noreturn]] void Fatal(int exit_code, std::string_view message);

}  // namespace rw
