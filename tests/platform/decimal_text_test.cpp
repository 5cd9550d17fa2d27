// Where a decimal number's text ends, against the C library's strtod (the
// browser build reads numbers so, platform/web/web_number.cpp): the same
// end, the same sign and kind, and the span alone read as the whole text
// is. Hexadecimal numbers are the one difference: they end after the "0".

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/decimal_text.h"

namespace rw::test {
namespace {

TEST(DecimalTextTest, EndsWhereTheCLibraryEndsAndTheSpanReadsAsTheWhole) {
  const char* cases[] = {
      "12.5e3x",
      "-.5",
      "+5.",
      ".",
      "e5",
      "1e",
      "1e+",
      "1e+5",
      "1E-5z",
      "inf",
      "INF",
      "-Infinity",
      "infinit",
      "nan",
      "NaN(12ab_) rest",
      "nan(",
      "nan(1",
      "nan()",
      "-",
      "+",
      "",
      "007",
      "1.2.3",
      ".e1",
      "5e-",
      "-0",
      "1e400",
      "4.9e-325",
      "123456789012345678901234567890.5",
      "0.1234567890123456789",
      "--1",
      "+-1",
      "2.2250738585072011e-308",
  };
  for (const char* text : cases) {
    char* c_end = nullptr;
    const double c_value = std::strtod(text, &c_end);
    const DecimalText ours = ScanDecimalText(text);
    const char* end = ours.end ? ours.end : text;
    EXPECT_EQ(end - text, c_end - text) << text;
    if (!ours.end) continue;
    EXPECT_EQ(ours.negative, std::signbit(c_value)) << text;
    const std::string span(text, ours.end);
    const double value = std::strtod(span.c_str(), nullptr);
    switch (ours.kind) {
      case DecimalText::kNan:
        EXPECT_TRUE(std::isnan(c_value)) << text;
        break;
      case DecimalText::kInfinity:
        EXPECT_TRUE(std::isinf(c_value)) << text;
        break;
      case DecimalText::kNumber:
        EXPECT_EQ(std::memcmp(&value, &c_value, sizeof value), 0) << text;
        break;
    }
  }
}

TEST(DecimalTextTest, HexadecimalNumbersEndAfterTheirZero) {
  for (const char* text : {"0x1p3", "0X10", "-0x.8", "0x"}) {
    const DecimalText ours = ScanDecimalText(text);
    ASSERT_NE(ours.end, nullptr) << text;
    EXPECT_EQ(std::string(text, ours.end), text[0] == '-' ? "-0" : "0") << text;
  }
}

}  // namespace
}  // namespace rw::test
