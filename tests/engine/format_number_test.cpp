// The printf-free number formatting against the C library's own output.

#include "engine/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace rw {
namespace {

// Checks the engine's number formatting by comparing text. FormatGeneral and FormatFixed must give
// the string that snprintf gives for the same value and precision, which the two helpers below
// produce, while FormatHex is held to literal strings.
std::string PrintfGeneral(double v, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
  return buffer;
}

std::string PrintfFixed(double v, int precision) {
  char buffer[64];
  // 64 bytes hold the longest text asked for here, 100000.250000 at 13 characters; a value like
  // 1e300 in this form has 301 digits before the point and would be cut short.
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, v);
  return buffer;
}

TEST(FormatNumberTest, GeneralWritesAsPrintfDoes) {
  // Several values sit where %g changes form: at 6 digits 999999.0 stays 999999 but 999999.6
  // rounds up to 1e+06, and 1e-4 prints as 0.0001 while 1.5e-5 becomes 1.5e-05.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.5,
                           static_cast<double>(0.1f),
                           123.456,
                           -42.25,
                           static_cast<double>(799.999f),
                           999999.0,
                           999999.6,
                           1000000.0,
                           1e-4,
                           1.5e-5,
                           static_cast<double>(1e-7f),
                           123456789,
                           0.000123456,
                           2400.0,
                           1e300,
                           -3e-300,
                           static_cast<double>(65.4321f),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (int digits : {1, 3, 6, 10}) {
    for (double v : values) {
      EXPECT_EQ(FormatGeneral(v, digits), PrintfGeneral(v, digits)) << v << " to " << digits;
    }
  }
  // NaN is compared with a literal because C libraries differ in how they print it, for example
  // with a sign.
  EXPECT_EQ(FormatGeneral(std::nan("")), "nan");
}

TEST(FormatNumberTest, FixedAndHexWriteAsPrintfDoes) {
  for (double v : {0.0, 1.0 / 60, 12.5, 3.999999999, 100000.25, -7.125}) {
    for (int decimals : {0, 3, 6}) EXPECT_EQ(FormatFixed(v, decimals), PrintfFixed(v, decimals));
  }
  struct Case {
    std::uint64_t v;
    int width;
    const char* text;
  };
  // The width is a minimum that pads with zeros: 0xabc at width 2 keeps all three digits.
  for (const Case& c : {Case{0, 16, "0000000000000000"}, Case{0xdeadbeef, 16, "00000000deadbeef"},
                        Case{~0ull, 16, "ffffffffffffffff"}, Case{0xabc, 2, "abc"}}) {
    EXPECT_EQ(FormatHex(c.v, c.width), c.text);
  }
}

}  // namespace
}  // namespace rw
