// A posted run's record on arbitrary text, as the service reads it: the
// header check, the record's own reader and, when both take it, a replay
// on the simulation with a small step budget. Nothing crashes; a record
// the reader takes reads back the same from its own text; a replay ends
// within its budget and refuses with a reason.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "play/run_record.h"
#include "verifier.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rw::fuzz::QuietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto header = svc::ReadRunHeader(text, why);
  const auto run = RunRecord::Parse(text, why);
  if (!run) {
    RW_FUZZ_CHECK(!why.empty(), "a record refused without a reason");
    return 0;
  }
  RW_FUZZ_CHECK(header.has_value(), "the reader took a record the header check refuses");
  RW_FUZZ_CHECK(header->steps == run->steps && header->score == run->score,
                "the header check and the reader disagree");
  const auto again = RunRecord::Parse(run->Format(), why);
  RW_FUZZ_CHECK(again && again->Format() == run->Format(), "a record does not read back");
  RW_FUZZ_CHECK(again->shots.size() == run->shots.size(), "shots lost in the round trip");
  // Replayed as the service does, within a budget the fuzzer can afford.
  const svc::Verdict v = svc::Verifier::Replay({1, 400}, text, run->score);
  RW_FUZZ_CHECK(v.ok || !v.reason.empty(), "a refused replay without a reason");
  return 0;
}
