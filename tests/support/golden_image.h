#pragma once
// Golden images: pictures the software renderer must give byte for byte,
// kept as PNG files in tests/golden/ so that a look shows what they hold.
//
// When a change alters a picture on purpose, look at the new one (a failure
// keeps it in the temporary folder and names it), then run the test with
// ROPEWICK_UPDATE_GOLDEN=1 to write it in place of the old file, and give
// the reason in the commit message.

#include <string>

#include "engine/texture.h"

namespace rw::test {

// Empty when `actual` is the golden image `name` (tests/golden/<name>.png),
// else what differs. The alpha channel counts too.
std::string GoldenImageDifference(const Image& actual, const std::string& name);

}  // namespace rw::test
