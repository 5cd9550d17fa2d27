#pragma once
// Shared pieces of the fuzz targets: a quiet log, a byte reader that
// turns fuzz input into choices, and a check that aborts with a message
// (so libFuzzer records the input as a crash).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log.h"

namespace rw::fuzz {

// Drops every log line: the targets log on purpose (bad input is logged)
// and printing would slow the fuzzer down by orders of magnitude.
inline void QuietLog() {
  static const bool once = [] {
    SetLogSink([](const LogLine&) {});
    return true;
  }();
  (void)once;
}

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

#define RW_FUZZ_CHECK(cond, what)        \
  do {                                   \
    if (!(cond)) ::rw::fuzz::Fail(what); \
  } while (0)

// Reads choices from the fuzz input; past the end every read gives zeros.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return static_cast<std::int32_t>(v);
  }
  // A string of up to max_len bytes (length from one byte), any bytes at all.
  std::string Text(std::size_t max_len) {
    std::size_t n = Byte() % (max_len + 1);
    if (n > size_ - pos_) n = size_ - pos_;
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace rw::fuzz
