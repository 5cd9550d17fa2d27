/*
 * Turns doubles and 64-bit integers into text with std::to_chars on integers and plain string
 * joins. Both decimal formatters first deal with NaN, the sign and infinity, then scale the
 * magnitude to a rounded integer and place the decimal point among its digits. FormatGeneral gets
 * that integer from Decompose; FormatFixed multiplies by a power of ten itself and hands
 * magnitudes too large for that to FormatGeneral.
 */
#include "engine/format_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rw {
namespace {

std::string Digits(std::uint64_t v) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// The mantissa of |v| rounded to `digits` digits (first digit non-zero)
// and the decimal exponent of its first digit.
void Decompose(double a, int digits, std::uint64_t& mantissa, int& exponent) {
  // Needs a finite, positive a: log10 of zero has no finite floor to cast, so FormatGeneral
  // returns for zero and infinity first.
  exponent = static_cast<int>(std::floor(std::log10(a)));
  const std::uint64_t limit = static_cast<std::uint64_t>(std::pow(10.0, digits));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int shift = digits - 1 - exponent;
    // In two steps, as 10^shift alone may overflow for the smallest values.
    const double scaled = shift >= 0
                              ? a * std::pow(10.0, shift / 2) * std::pow(10.0, shift - shift / 2)
                              : a / std::pow(10.0, -shift);
    mantissa = static_cast<std::uint64_t>(std::nearbyint(scaled));
    // log10 may land one off near powers of ten, and rounding may carry.
    if (mantissa >= limit) {
      // With 6 digits, 9.9999996 scales to 999999.96 and rounds to 1000000, one digit too many;
      // the next attempt uses exponent 1 and gives 100000, printed as 10.
      ++exponent;
    } else if (mantissa < limit / 10) {
      --exponent;
    } else {
      return;
    }
  }
}

}  // namespace

std::string FormatGeneral(double v, int digits) {
  digits = std::clamp(digits, 1, 17);
  if (std::isnan(v)) return "nan";
  std::string out = std::signbit(v) ? "-" : "";
  const double a = std::fabs(v);
  if (std::isinf(a)) return out + "inf";
  if (a == 0) return out + "0";
  std::uint64_t mantissa = 0;
  int exponent = 0;
  Decompose(a, digits, mantissa, exponent);
  std::string m = Digits(mantissa);
  while (m.size() > 1 && m.back() == '0') m.pop_back();
  if (exponent < -4 || exponent >= digits) {
    out += m[0];
    if (m.size() > 1) out += "." + m.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    const std::string e = Digits(static_cast<std::uint64_t>(std::abs(exponent)));
    return out + (e.size() < 2 ? "0" : "") + e;
  }
  if (exponent < 0)
    return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + m;
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  // For 1500 the mantissa 150000 was stripped to 15, so two zeros are put back to fill the four
  // whole digits.
  if (m.size() <= whole) return out + m + std::string(whole - m.size(), '0');
  return out + m.substr(0, whole) + "." + m.substr(whole);
}

std::string FormatFixed(double v, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  if (std::isnan(v)) return "nan";
  std::string out = std::signbit(v) ? "-" : "";
  const double a = std::fabs(v);
  if (std::isinf(a)) return out + "inf";
  const auto scale = static_cast<std::uint64_t>(std::pow(10.0, decimals));
  // Past what the integer holds: all digits are whole anyway.
  if (a * static_cast<double>(scale) >= 9e18) return out + FormatGeneral(a, 17);
  const auto units = static_cast<std::uint64_t>(std::nearbyint(a * static_cast<double>(scale)));
  out += Digits(units / scale);
  // Must come before the padding below: with scale 1 the remainder prints as one digit, and 0
  // minus 1 would wrap to a huge size.
  if (decimals == 0) return out;
  const std::string fraction = Digits(units % scale);
  return out + "." + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') +
         fraction;
}

std::string FormatHex(std::uint64_t v, int width) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
  std::string out(buffer, r.ptr);
  if (static_cast<int>(out.size()) < width)
    out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
  return out;
}

}  // namespace rw
