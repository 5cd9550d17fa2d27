#pragma once
// Numbers as text without the C library's printf or the streams, which
// would bring their formatting and locale code into the browser's module.

#include <cstdint>
#include <string>

namespace rw {

// v with `digits` significant digits (1 to 17), as printf's "%.<digits>g"
// writes it: fixed or exponent form, no trailing zeros; "inf", "-inf",
// "nan" for those. The last digit may differ from printf's at a value that
// lies exactly halfway between two.
std::string FormatGeneral(double v, int digits = 6);
// v with exactly `decimals` digits after the point (0 to 9), as "%.<decimals>f".
std::string FormatFixed(double v, int decimals);
// v as `width` lower-case hex digits, zero-padded ("%016llx" for width 16).
std::string FormatHex(std::uint64_t v, int width);

}  // namespace rw
