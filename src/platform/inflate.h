#pragma once
// Inflating zlib streams (the compressed image data of a PNG) into a
// buffer whose size is known beforehand. Written for the images read at
// start-up: the bits are taken 56 at a time, the Huffman codes looked up in
// tables of 2^10 entries (longer codes in a second step), and matches copied
// up to 64 bytes at a time.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rw {

enum class InflateResult {
  kOk,       // the whole stream, up to its last block, fit
  kTooMuch,  // the stream holds more than limit bytes
  kBroken,   // not a zlib stream, a bad code, or cut short
};

// Room the caller leaves after limit bytes of output: a match's tail is
// copied up to 64 bytes at a time and may write up to 63 past its end.
inline constexpr std::size_t kInflateSlack = 64;

// Inflates the zlib stream `in` into out, which holds limit + kInflateSlack
// bytes, and sets written to the bytes of output. Never writes more than
// limit bytes of output (the stream is refused with kTooMuch as soon as it
// would), so the caller's bound on the picture is the bound on memory. The
// stream is refused as zlib refuses it: a Huffman code with unused bit
// patterns (but for the cases zlib allows), a wrong Adler-32 checksum of
// the output, or bytes after the checksum.
InflateResult InflateZlib(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                          std::size_t limit, std::size_t& written, std::string* why = nullptr);

// The Adler-32 checksum of size bytes (as a zlib stream ends with it).
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size);

}  // namespace rw
