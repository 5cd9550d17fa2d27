#include "platform/inflate.h"

#include "support/png_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw {
namespace {

struct Inflated {
  InflateResult result;
  std::string bytes;
  std::string why;
};

Inflated Inflate(const std::string& zlib, std::size_t limit) {
  std::vector<std::uint8_t> out(limit + kInflateSlack);
  std::size_t written = 0;
  Inflated r;
  r.result = InflateZlib(reinterpret_cast<const std::uint8_t*>(zlib.data()), zlib.size(),
                         out.data(), limit, written, &r.why);
  r.bytes.assign(reinterpret_cast<const char*>(out.data()), written);
  return r;
}

TEST(Inflate, MatchesOfEveryShortDistanceAndLongRuns) {
  // Repeats at distances 1 to 9 (the copies that overlap what they write),
  // matches of the longest length, and literals between them.
  std::string data;
  for (int period = 1; period <= 9; ++period)
    for (int i = 0; i < 600; ++i) data.push_back(static_cast<char>('a' + i % period));
  for (int i = 0; i < 3000; ++i) data.push_back(static_cast<char>((i * 7919) % 251));
  data += data.substr(100, 2000);
  const std::string zlib = test::Deflated(data);
  ASSERT_LT(zlib.size(), data.size() / 2);  // the encoder did find the matches
  const Inflated exact = Inflate(zlib, data.size());
  ASSERT_EQ(exact.result, InflateResult::kOk) << exact.why;
  EXPECT_EQ(exact.bytes, data);
  const Inflated roomy = Inflate(zlib, data.size() + 100);
  EXPECT_EQ(roomy.bytes, data);
  // One byte short of the data: refused, whether the stream ends on a
  // literal or on a match.
  EXPECT_EQ(Inflate(zlib, data.size() - 1).result, InflateResult::kTooMuch);
  EXPECT_EQ(Inflate(zlib, 1000).result, InflateResult::kTooMuch);
}

TEST(Inflate, ARunOfLongestMatchesGivesExactlyItsBytes) {
  // Sizes around the 258 bytes of one match: a literal alone, whole
  // matches, and literals left over after them.
  for (const std::size_t size : {1u, 2u, 259u, 260u, 517u, 100000u}) {
    SCOPED_TRACE(size);
    const std::string zlib = test::ZerosZlib(size);
    const Inflated exact = Inflate(zlib, size);
    ASSERT_EQ(exact.result, InflateResult::kOk) << exact.why;
    EXPECT_EQ(exact.bytes, std::string(size, '\0'));
    EXPECT_EQ(Inflate(zlib, size - 1).result, InflateResult::kTooMuch);
  }
}

TEST(Inflate, CodesLongerThanTheFirstLookupStep) {
  // A dynamic block whose literal code has one symbol of each length from
  // 1 to 14 ('a' to 'n') and two of 15 ('o' and the end of the block).
  test::DeflateBits bits;
  bits.Put(1, 1).Put(2, 2);                     // the last block, dynamic codes
  bits.Put(0, 5).Put(0, 5).Put(15, 4);          // 257 literal codes, 1 distance, 19 code lengths
  bits.Put(0, 3).Put(0, 3).Put(0, 3);           // code length symbols 16, 17, 18 unused;
  for (int i = 3; i < 19; ++i) bits.Put(4, 3);  // 0 to 15 four bits each (code = symbol)
  std::vector<int> lengths(257 + 1, 0);
  for (int k = 1; k <= 14; ++k) lengths['a' + k - 1] = k;
  lengths['o'] = 15;
  lengths[256] = 15;
  lengths[257] = 1;  // the one distance code
  for (const int l : lengths) bits.Code(static_cast<std::uint32_t>(l), 4);
  // The canonical codes: shorter first, then by symbol.
  std::vector<std::uint32_t> codes(257, 0);
  for (std::uint32_t code = 0, l = 1; l <= 15; ++l, code <<= 1)
    for (int s = 0; s < 257; ++s)
      if (lengths[s] == static_cast<int>(l)) codes[s] = code++;
  const std::string text = "onmlkjihgfedcbaoooabcdefghijklmnonon";
  for (const char c : text) bits.Code(codes[c], lengths[c]);
  bits.Code(codes[256], 15);
  const Inflated r = Inflate(bits.Zlib(), 100);
  ASSERT_EQ(r.result, InflateResult::kOk) << r.why;
  EXPECT_EQ(r.bytes, text);
}

}  // namespace
}  // namespace rw
