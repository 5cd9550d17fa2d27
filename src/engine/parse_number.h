#pragma once
// Whole-text number parsing for flags and scripts: the entire text must be
// the number, no spaces, no leading '+'. Locale-independent.

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

#if defined(__EMSCRIPTEN__)
#include <cstdlib>
#include <string>
#endif

namespace rw {

template <class T>
bool ParseWholeNumber(std::string_view text, T& out) {
#if defined(__EMSCRIPTEN__)
  // The browser build's libc++ has from_chars for integers only.
  if constexpr (std::is_floating_point_v<T>) {
    if (text.empty() || text[0] == '+' || text[0] == ' ' || text[0] == '\t' || text[0] == '\n')
      return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = static_cast<T>(value);
    return true;
  } else
#endif
  {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
  }
}

}  // namespace rw
