// The browser build's strtod, strtof and strtold, in place of the C
// library's: those read through long double, 128 bits in WebAssembly and
// computed in software, 7.2 KB gzip of the module. The browser's own
// reading of a decimal number (rw_web_read_number, JavaScript's Number)
// rounds to the nearest double as exactly. Hexadecimal numbers are not
// read (platform/decimal_text.h): nothing of the game writes them.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/decimal_text.h"
#include "platform/web/web_js.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

double ReadNumber(const char* text, char** end) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const rw::DecimalText number = rw::ScanDecimalText(p);
  if (end) *end = const_cast<char*>(number.end ? number.end : text);
  if (!number.end) return 0;
  switch (number.kind) {
    case rw::DecimalText::kInfinity:
      return number.negative ? -kInfinity : kInfinity;
    case rw::DecimalText::kNan:
      return number.negative ? -kNan : kNan;
    case rw::DecimalText::kNumber:
      break;
  }
  const double value = rw_web_read_number(p, static_cast<int>(number.end - p));
  if (std::isinf(value)) errno = ERANGE;
  return value;
}

}  // namespace

extern "C" {
double strtod(const char* text, char** end) {
  return ReadNumber(text, end);
}
float strtof(const char* text, char** end) {
  const double value = ReadNumber(text, end);
  const float narrow = static_cast<float>(value);
  if (std::isinf(narrow) && !std::isinf(value)) errno = ERANGE;
  return narrow;
}
long double strtold(const char* text, char** end) {
  return static_cast<long double>(ReadNumber(text, end));
}
}
