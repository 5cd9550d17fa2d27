/*
 * Compares a rendered picture with its stored PNG and describes the difference in one line for the
 * test's failure message. An empty string means success, both for a match and for a golden file
 * just rewritten. A picture that differs is also saved to the temporary folder.
 */
#include "support/golden_image.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/png.h"

namespace rw::test {

std::string GoldenImageDifference(const Image& actual, const std::string& name) {
  const std::string path = std::string(ROPEWICK_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  // Only the variable's presence counts, so even a value of 0 rewrites the file and skips the
  // comparison.
  if (std::getenv("ROPEWICK_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return WritePng(path, actual) ? "" : "cannot write " + path;
  }
  const std::string kept =
      (std::filesystem::temp_directory_path() / ("ropewick-golden-" + name + ".png")).string();
  const std::optional<Image> golden = ReadPng(path);
  if (!golden) return "no golden image " + path;
  std::string diff;
  // Sizes are compared first because the loop below indexes both buffers with the same offsets.
  if (golden->width != actual.width || golden->height != actual.height) {
    diff = "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
           ", golden " + std::to_string(golden->width) + " x " + std::to_string(golden->height);
  } else if (golden->rgba != actual.rgba) {
    std::size_t pixels = 0, first = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4)
      for (int c = 0; c < 4; ++c)
        if (actual.rgba[i + c] != golden->rgba[i + c]) {
          // Counts pixels, not channels: the break leaves a pixel at its first differing channel.
          if (pixels++ == 0) first = i;
          break;
        }
    const auto at = [](const Image& im, std::size_t i) {
      return std::to_string(im.rgba[i]) + " " + std::to_string(im.rgba[i + 1]) + " " +
             std::to_string(im.rgba[i + 2]) + " " + std::to_string(im.rgba[i + 3]);
    };
    // Byte offset to pixel: at width 100, offset 1004 is pixel 251, at (51, 2).
    const std::size_t px = first / 4;
    diff = std::to_string(pixels) + " pixels differ, the first at (" +
           std::to_string(px % static_cast<std::size_t>(actual.width)) + ", " +
           std::to_string(px / static_cast<std::size_t>(actual.width)) + "): " + at(actual, first) +
           ", golden " + at(*golden, first);
  }
  if (diff.empty()) return "";
  return name + ": " + diff + " (the picture is kept in " +
         (WritePng(kept, actual) ? kept : "(not kept)") + ")";
}

}  // namespace rw::test
