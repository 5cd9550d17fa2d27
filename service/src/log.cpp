/*
 * Both log functions pass through Write, whose lock keeps lines from different threads apart and
 * whose flush sends each out at once.
 */
#include "log.h"

#include <cstdio>
#include <mutex>

namespace svc {
namespace {

std::mutex log_mutex;

void Write(const char* level, const std::string& text) {
  std::lock_guard lock(log_mutex);
  std::fprintf(stderr, "[%s] %s\n", level, text.c_str());
  std::fflush(stderr);
}

}  // namespace

void LogInfo(const std::string& text) {
  Write("info", text);
}

void LogError(const std::string& text) {
  Write("error", text);
}

}  // namespace svc
