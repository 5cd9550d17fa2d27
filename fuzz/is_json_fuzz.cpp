// The reply validity check on arbitrary text: no crash, no stack
// exhaustion on deep nesting, no hang; the error index lies inside the
// text and is 0 whenever the text passes; the answer does not depend on
// which overload is called.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/json_split.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int err = -1;
  const bool ok = JsonSplit::IsJson(text, err);
  RW_FUZZ_CHECK(ok == JsonSplit::IsJson(text), "the two overloads disagree");
  RW_FUZZ_CHECK(err >= 0 && static_cast<std::size_t>(err) <= size, "error index outside the text");
  RW_FUZZ_CHECK(!ok || err == 0, "a text that passes has an error index");
  int len_err = -1;
  const int length = JsonSplit::GetValueLength(text, true, len_err);
  RW_FUZZ_CHECK(length >= -1 && length <= static_cast<int>(size), "value length outside the text");
  return 0;
}
