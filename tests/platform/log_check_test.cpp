// The check that fails a test for an error line it did not expect: lines
// from this process and from a child's standard error, expectations met
// and unmet.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "support/log_check.h"

namespace rw::test {
namespace {

TEST(LogCheck, ErrorLinesFailUnlessExpectedAndExpectationsMustBeMet) {
  struct Case {
    const char* what;
    std::vector<std::string> expected;
    const char* child_stderr;
    bool log_error;
    const char* failure;  // null: the check passes
  } cases[] = {
      {"nothing logged", {}, "", false, nullptr},
      {"an error line", {}, "", true, "unexpected error line: [error] disk: full"},
      {"an expected error line", {"disk: full"}, "", true, nullptr},
      {"an expectation no line met", {"disk: full"}, "", false, "no error line contains"},
      {"a child's error line",
       {},
       "[info] a\n[error] net: down\n",
       false,
       "unexpected error line: [error] net: down"},
      {"a child's expected error line",
       {"net: down"},
       "[info] a\n[error] net: down",
       false,
       nullptr},
      {"a child's warning and a quoted error", {}, "[warning] w\nsaid [error] x\n", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BeginLogCheck();
    for (const std::string& e : c.expected) ExpectErrorLine(e);
    NoteChildStderr(c.child_stderr);
    if (c.log_error) LogError("disk", "full");
    LogWarning("disk", "almost full");
    if (c.failure)
      EXPECT_NONFATAL_FAILURE(EndLogCheck(), c.failure);
    else
      EndLogCheck();
  }
  BeginLogCheck();
}

}  // namespace
}  // namespace rw::test
