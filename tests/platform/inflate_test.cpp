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
  // Repeats at distances 1 to 33 (the copies that overlap what they write,
  // and each side of the copies' steps of 8, 16 and 32 bytes), matches of
  // the longest length, and literals between them.
  std::string data;
  for (int period = 1; period <= 33; ++period)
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

TEST(Inflate, Adler32MatchesItsDefinitionAcrossItsStepsAndRuns) {
  // Sizes on each side of the vector steps (32 and 64 bytes), of the
  // scalar run (5,552) and of the vector run (89,600), with bytes of 255
  // (the sums' largest) and bytes of a simple generator.
  auto reference = [](const std::vector<std::uint8_t>& data, std::size_t size) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < size; ++i) {
      a = (a + data[i]) % 65521;
      b = (b + a) % 65521;
    }
    return b << 16 | a;
  };
  std::vector<std::uint8_t> full(300000, 255), mixed(300000);
  for (std::size_t i = 0; i < mixed.size(); ++i)
    mixed[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  for (const std::size_t size : {0u, 1u, 31u, 32u, 63u, 64u, 65u, 5552u, 5553u, 89599u, 89600u,
                                 89601u, 89664u, 179200u, 300000u}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Adler32(full.data(), size), reference(full, size));
    EXPECT_EQ(Adler32(mixed.data(), size), reference(mixed, size));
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
  const Inflated r = Inflate(bits.Zlib(text), 100);
  ASSERT_EQ(r.result, InflateResult::kOk) << r.why;
  EXPECT_EQ(r.bytes, text);
}

// Codes zlib refuses, though each symbol could still be read: a literal
// code with a bit pattern left unused, and checksums or bytes that do not
// end the stream as its format says.
TEST(Inflate, StreamsZlibRefusesAreRefused) {
  // A dynamic block whose literal code has one symbol of each length from
  // 1 to 15 ('a' to 'o'; the end of the block takes 15 bits too when the
  // code is complete): here the end of the block has no code of its own.
  auto block = [] {
    test::DeflateBits bits;
    bits.Put(1, 1).Put(2, 2).Put(0, 5).Put(0, 5).Put(15, 4);
    bits.Put(0, 3).Put(0, 3).Put(0, 3);
    for (int i = 3; i < 19; ++i) bits.Put(4, 3);
    std::vector<int> lengths(258, 0);
    for (int k = 1; k <= 15; ++k) lengths['a' + k - 1] = k;
    lengths[256] = 0;
    lengths[257] = 1;
    for (const int l : lengths) bits.Code(static_cast<std::uint32_t>(l), 4);
    return bits.Zlib();
  };
  const std::string abc = test::Deflated("abc");
  struct Case {
    const char* name;
    std::string zlib;
    const char* why;
  } cases[] = {
      {"no code for the end of the block", block(), "end code"},
      {"a wrong checksum", abc.substr(0, abc.size() - 4) + "\x01\x02\x03\x04", "Adler-32"},
      {"the checksum cut short", abc.substr(0, abc.size() - 2), "checksum"},
      {"a byte after the checksum", test::Deflated("abc") + "x", "after the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Inflated r = Inflate(c.zlib, 100);
    EXPECT_EQ(r.result, InflateResult::kBroken);
    EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
  }
  // A code of fifteen symbols one bit short of complete: zlib refuses it.
  test::DeflateBits bits;
  bits.Put(1, 1).Put(2, 2).Put(0, 5).Put(0, 5).Put(15, 4);
  bits.Put(0, 3).Put(0, 3).Put(0, 3);
  for (int i = 3; i < 19; ++i) bits.Put(4, 3);
  std::vector<int> lengths(258, 0);
  for (int k = 1; k <= 14; ++k) lengths['a' + k - 1] = k;
  lengths[256] = 15;  // 'o' has none: one pattern of 15 bits is left over
  lengths[257] = 1;
  for (const int l : lengths) bits.Code(static_cast<std::uint32_t>(l), 4);
  const Inflated incomplete = Inflate(bits.Zlib(), 100);
  EXPECT_EQ(incomplete.result, InflateResult::kBroken);
  EXPECT_NE(incomplete.why.find("Huffman code"), std::string::npos) << incomplete.why;
}

}  // namespace
}  // namespace rw
