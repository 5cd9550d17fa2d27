#include "platform/inflate.h"

// Inflating zlib streams. In this file:
//   Entry ...     the lookup tables' entries; the lengths' and distances' bases
//   CodeTable     a canonical Huffman code as a two-step lookup table
//   AdlerAvx2     the checksum 64 bytes a step where the processor has AVX2
//   Adler32       the checksum (SSE2, else a byte at a time)
//   Inflater      the stream: header, blocks (stored, fixed, dynamic), checksum

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rw {
namespace {

// A table entry: the code's length in bits (0: no code), the extra bits
// that follow it, what it stands for, and its value (a literal, a base
// length or distance, or where the second-step table starts). Each kind
// is a bit of its own, so that the decoder tests one bit for it.
enum Kind : std::uint32_t { kNone = 0, kLiteral = 1, kBase = 2, kEnd = 4, kSecond = 8 };
constexpr std::uint32_t Entry(std::uint32_t length, std::uint32_t extra, Kind kind,
                              std::uint32_t value) {
  return length | extra << 4 | static_cast<std::uint32_t>(kind) << 8 | value << 16;
}
constexpr std::uint32_t LengthOf(std::uint32_t e) {
  return e & 15;
}
constexpr std::uint32_t ExtraOf(std::uint32_t e) {
  return (e >> 4) & 15;
}
constexpr bool Is(std::uint32_t e, Kind kind) {
  return (e & static_cast<std::uint32_t>(kind) << 8) != 0;
}
constexpr std::uint32_t ValueOf(std::uint32_t e) {
  return e >> 16;
}

constexpr int kFirstBits = 10;  // bits looked up in one step
constexpr int kMaxCodeBits = 15;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// The low `bits` bits of code in reverse order (the stream sends a code's
// bits from its highest): the 16 bits swapped in halves, bytes, nibbles,
// pairs and single bits, then shifted down.
[[gnu::always_inline]] inline std::uint32_t Reverse(std::uint32_t code, int bits) {
  std::uint32_t r = code & 0xffff;
  r = ((r & 0x00ff) << 8) | ((r >> 8) & 0x00ff);
  r = ((r & 0x0f0f) << 4) | ((r >> 4) & 0x0f0f);
  r = ((r & 0x3333) << 2) | ((r >> 2) & 0x3333);
  r = ((r & 0x5555) << 1) | ((r >> 1) & 0x5555);
  return r >> (16 - bits);
}

// What a literal/length symbol stands for (symbols 286 and 287 stand for
// nothing: a stream that uses them is broken).
std::uint32_t LiteralLengthEntry(int symbol) {
  if (symbol < 256) return Entry(0, 0, kLiteral, static_cast<std::uint32_t>(symbol));
  if (symbol == 256) return Entry(0, 0, kEnd, 0);
  if (symbol < 286) return Entry(0, kLengthExtra[symbol - 257], kBase, kLengthBase[symbol - 257]);
  return Entry(0, 0, kNone, 0);
}
std::uint32_t DistanceEntry(int symbol) {
  return symbol < 30 ? Entry(0, kDistanceExtra[symbol], kBase, kDistanceBase[symbol])
                     : Entry(0, 0, kNone, 0);
}
std::uint32_t CodeLengthEntry(int symbol) {
  return Entry(0, 0, kLiteral, static_cast<std::uint32_t>(symbol));
}

// A canonical Huffman code as a lookup table: the first kFirstBits bits of
// the stream index it (as many as its longest code has, when that is
// shorter: a table of distances or of code lengths is then a fraction of
// the size to fill); a code longer than that points to a second table
// indexed by the bits after them.
class CodeTable {
 public:
  // False when the lengths over-subscribe the code, or leave bit patterns
  // unused, as zlib refuses them: a literal/length or distance code may be
  // incomplete only when no code is longer than one bit (one distance code
  // alone, or none), the code length code never; `incomplete` allows it (the
  // fixed distance code, whose two last patterns stand for nothing). Unused
  // patterns decode as kNone.
  enum Completeness { kComplete, kOneBitAtMost, kIncomplete };
  template <std::uint32_t (*describe)(int)>
  bool Build(const std::uint8_t* lengths, int n, Completeness rule) {
    int count[kMaxCodeBits + 1] = {};
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    count[0] = 0;
    int left = 1, longest_code = 0;
    for (int l = 1; l <= kMaxCodeBits; ++l) {
      left = left * 2 - count[l];
      if (left < 0) return false;
      if (count[l]) longest_code = l;
    }
    if (left > 0 && (rule == kComplete || (rule == kOneBitAtMost && longest_code > 1)))
      return false;
    std::uint32_t next[kMaxCodeBits + 1] = {};
    for (std::uint32_t code = 0, l = 1; l <= kMaxCodeBits; ++l) {
      code = (code + static_cast<std::uint32_t>(count[l - 1])) << 1;
      next[l] = code;
    }
    // Each first-step pattern of long codes gets a second table as large
    // as its longest code needs.
    std::array<std::uint8_t, 1 << kFirstBits> longest;
    if (longest_code > kFirstBits) {
      longest.fill(0);
      std::uint32_t probe[kMaxCodeBits + 1];
      std::memcpy(probe, next, sizeof probe);
      for (int s = 0; s < n; ++s) {
        const int l = lengths[s];
        if (l <= kFirstBits) continue;
        const std::uint32_t prefix = probe[l]++ >> (l - kFirstBits);
        longest[prefix] = std::max<std::uint8_t>(longest[prefix], static_cast<std::uint8_t>(l));
      }
    }
    first_bits_ = std::clamp(longest_code, 1, kFirstBits);
    const std::uint32_t first_size = 1u << first_bits_;
    entries_.assign(first_size, 0);
    for (int s = 0; s < n; ++s) {
      const int l = lengths[s];
      if (l == 0) continue;
      const std::uint32_t code = next[l]++;
      const std::uint32_t e = describe(s) | static_cast<std::uint32_t>(l);
      if (l <= kFirstBits) {
        for (std::uint32_t i = Reverse(code, l); i < first_size; i += 1u << l) entries_[i] = e;
        continue;
      }
      const std::uint32_t prefix = code >> (l - kFirstBits);
      const std::uint32_t first = Reverse(prefix, kFirstBits);
      const int second_bits = longest[prefix] - kFirstBits;
      if (!Is(entries_[first], kSecond)) {
        entries_[first] = Entry(kFirstBits, static_cast<std::uint32_t>(second_bits), kSecond,
                                static_cast<std::uint32_t>(entries_.size()));
        entries_.resize(entries_.size() + (std::size_t{1} << second_bits), 0);
      }
      const std::uint32_t at = ValueOf(entries_[first]);
      const int rest = l - kFirstBits;
      const std::uint32_t suffix = code & ((1u << rest) - 1);
      for (std::uint32_t i = Reverse(suffix, rest); i < (1u << second_bits); i += 1u << rest)
        entries_[at + i] = e;
    }
    return true;
  }

  // The entry for the next code of bits (at least kMaxCodeBits of them).
  std::uint32_t Look(std::uint64_t bits) const { return View().Look(bits); }

  // The table's entries by address, to be held in a local while decoding.
  // (A second step is there only when the first takes kFirstBits bits.)
  struct Entries {
    const std::uint32_t* at;
    std::uint32_t first_mask;
    std::uint32_t Look(std::uint64_t bits) const {
      const std::uint32_t e = at[bits & first_mask];
      if (!Is(e, kSecond)) return e;
      return at[ValueOf(e) + ((bits >> kFirstBits) & ((1u << ExtraOf(e)) - 1))];
    }
  };
  Entries View() const { return {entries_.data(), (1u << first_bits_) - 1}; }

 private:
  std::vector<std::uint32_t> entries_;
  int first_bits_ = kFirstBits;
};

constexpr std::uint32_t kAdlerBase = 65521;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RW_ADLER_AVX2 1
// Sixty-four bytes a step with AVX2 (where the processor has it): the
// bytes' sums with one instruction a half and their weights 64..1 with two
// (the halves apart: a 16-bit pair of products fits, two would not).
__attribute__((target("avx2"))) void AdlerAvx2(const std::uint8_t*& data, std::size_t& n,
                                               std::uint32_t& a, std::uint32_t& b) {
  const std::size_t steps = n / 64;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i high =
      _mm256_setr_epi8(64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46,
                       45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33);
  const __m256i low = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
                                       17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  __m256i sums = zero, sums_before = zero, weighted = zero;
  for (std::size_t i = 0; i < steps; ++i, data += 64) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
    sums_before = _mm256_add_epi32(sums_before, sums);
    sums = _mm256_add_epi32(sums,
                            _mm256_add_epi32(_mm256_sad_epu8(x, zero), _mm256_sad_epu8(y, zero)));
    weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(x, high), ones));
    weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(y, low), ones));
  }
  alignas(32) std::uint32_t s[8], before[8], w[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(s), sums);
  _mm256_store_si256(reinterpret_cast<__m256i*>(before), sums_before);
  _mm256_store_si256(reinterpret_cast<__m256i*>(w), weighted);
  std::uint64_t sum = 0, sum_before = 0, weight = 0;
  for (int k = 0; k < 8; ++k) {
    sum += s[k];
    sum_before += before[k];
    weight += w[k];
  }
  b = static_cast<std::uint32_t>((b + 64 * std::uint64_t{a} * steps + 64 * sum_before + weight) %
                                 kAdlerBase);
  a = static_cast<std::uint32_t>((a + sum) % kAdlerBase);
  n -= steps * 64;
}
#endif

}  // namespace

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kBase = kAdlerBase;
  // The most bytes whose sums cannot overflow 32 bits before the modulo.
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = 1, b = 0;
#if defined(RW_ADLER_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  // 1,400 steps of 64 bytes keep every 32-bit lane of the vector sums from
  // overflowing (the sums of the steps before, the largest, stay under
  // 4,080 x 1,400^2 / 2); the modulo is taken once a run.
  constexpr std::size_t kVectorRun = 1400 * 64;
  while (avx2 && size >= 64) {
    std::size_t n = std::min(size, kVectorRun) / 64 * 64;
    size -= n;
    AdlerAvx2(data, n, a, b);
  }
#endif
  while (size > 0) {
    std::size_t n = std::min(size, kRun);
    size -= n;
#if defined(__SSE2__)
    // Thirty-two bytes a step: for a step of bytes x0..x31, a grows by their
    // sum and b by 32 a + 32 x0 + 31 x1 + ... + 1 x31. The a of each step
    // is the a before the run plus the sums of the steps before it.
    if (n >= 32) {
      const std::size_t steps = n / 32;
      const __m128i zero = _mm_setzero_si128();
      const __m128i w1 = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
      const __m128i w2 = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
      const __m128i w3 = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i w4 = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i sums = zero, sums_before = zero, weighted = zero;
      for (std::size_t i = 0; i < steps; ++i, data += 32) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
        sums_before = _mm_add_epi32(sums_before, sums);
        sums = _mm_add_epi32(sums, _mm_add_epi32(_mm_sad_epu8(x, zero), _mm_sad_epu8(y, zero)));
        const __m128i wx = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(x, zero), w1),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), w2));
        const __m128i wy = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(y, zero), w3),
                                         _mm_madd_epi16(_mm_unpackhi_epi8(y, zero), w4));
        weighted = _mm_add_epi32(weighted, _mm_add_epi32(wx, wy));
      }
      alignas(16) std::uint32_t s[4], before[4], w[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
      _mm_store_si128(reinterpret_cast<__m128i*>(before), sums_before);
      _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
      const std::uint64_t sum = std::uint64_t{s[0]} + s[2];
      b = static_cast<std::uint32_t>((b + 32 * std::uint64_t{a} * steps +
                                      32 * (std::uint64_t{before[0]} + before[2]) +
                                      std::uint64_t{w[0]} + w[1] + w[2] + w[3]) %
                                     kBase);
      a = static_cast<std::uint32_t>((a + sum) % kBase);
      n -= steps * 32;
    }
#endif
    for (; n > 0; --n) {
      a += *data++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

namespace {

// The input's bits, least significant first, with the read position. A
// value type, so that the symbol loop can keep it in registers.
struct BitReader {
  BitReader(const std::uint8_t* data, std::size_t size)
      : in(data), end(data + size), words_end(data + (size >= 8 ? size - 7 : 0)) {}
  const std::uint8_t* in;
  const std::uint8_t* end;
  const std::uint8_t* words_end;  // eight whole bytes can be read before it
  std::uint64_t bits = 0;
  int count = 0;
  int padding = 0;  // zero bytes added past the end of the input

  // At least 56 bits in the buffer afterwards. Past the end of the input
  // it adds zero bytes, counted, so that using them is seen as cut short.
  void Refill() {
    if (in < words_end) {
      RefillWord();
      return;
    }
    RefillBytes();
  }
  // Refill with eight whole bytes there to read.
  void RefillWord() {
    std::uint64_t word = 0;
    std::memcpy(&word, in, 8);
    if constexpr (std::endian::native == std::endian::big) {
      std::uint64_t swapped = 0;
      for (int i = 0; i < 8; ++i) swapped |= ((word >> (8 * (7 - i))) & 0xff) << (8 * i);
      word = swapped;
    }
    bits |= word << count;
    in += static_cast<unsigned>(63 - count) >> 3;
    count |= 56;
  }
  // Refill byte by byte, past the end with zero bytes.
  void RefillBytes() {
    while (count <= 56) {
      if (in < end) {
        bits |= std::uint64_t{*in++} << count;
      } else {
        ++padding;
      }
      count += 8;
    }
  }
  // Whether bits past the end of the input were used.
  bool Overran() const { return padding * 8 > count; }

  // The next n bits (at most 16), taken.
  std::uint32_t Take(int n) {
    // (A table of the masks: one load instead of building each.)
    static constexpr std::uint32_t kLowBits[17] = {
        0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
    const auto v = static_cast<std::uint32_t>(bits) & kLowBits[n];
    Drop(n);
    return v;
  }
  void Drop(int n) {
    bits >>= n;
    count -= n;
  }
  // Gives back the whole bytes still in the buffer (the stream's byte
  // alignment is reached first).
  void GiveBackBytes() {
    in -= count / 8 - padding;
    bits = 0;
    count = 0;
    padding = 0;
  }
};

class Inflater {
 public:
  Inflater(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t limit)
      : r_(in, size), limit_(limit), out_(out) {}

  InflateResult Run(std::size_t& written, std::string* why) {
    InflateResult r = Stream();
    if (r != InflateResult::kOk && why) *why = why_;
    written = r == InflateResult::kOk ? pos_ : 0;
    return r;
  }

 private:
  InflateResult Stream() {
    if (r_.end - r_.in < 2) return Broken("too short for a zlib stream");
    const int cmf = r_.in[0], flg = r_.in[1];
    if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20))
      return Broken("not a zlib stream");
    r_.in += 2;
    for (bool last = false; !last;) {
      r_.Refill();
      last = r_.Take(1) != 0;
      const std::uint32_t type = r_.Take(2);
      InflateResult r = InflateResult::kOk;
      if (type == 0) {
        r = Stored();
      } else if (type == 1) {
        r = Fixed();
      } else if (type == 2) {
        r = Dynamic();
      } else {
        return Broken("a block of unknown type");
      }
      if (r != InflateResult::kOk) return r;
      if (r_.Overran()) return Broken("cut short");
    }
    // The checksum of the output, whole bytes after the last block, and
    // nothing after it.
    r_.Take(r_.count & 7);
    r_.GiveBackBytes();
    const std::uint8_t* in = r_.in;
    if (r_.end - in < 4) return Broken("cut short before its checksum");
    if (r_.end - in > 4) return Broken("data after the end of the stream");
    if (Adler32(out_, pos_) != (std::uint32_t{in[0]} << 24 | std::uint32_t{in[1]} << 16 |
                                std::uint32_t{in[2]} << 8 | in[3]))
      return Broken("a wrong checksum (Adler-32)");
    return InflateResult::kOk;
  }

  InflateResult Broken(const char* what) {
    why_ = what;
    return InflateResult::kBroken;
  }
  InflateResult TooMuch() {
    why_ = "more than " + std::to_string(limit_) + " bytes";
    return InflateResult::kTooMuch;
  }

  InflateResult Stored() {
    r_.Take(r_.count & 7);
    r_.Refill();
    const std::uint32_t length = r_.Take(16), inverse = r_.Take(16);
    if (r_.Overran()) return Broken("cut short");
    if ((length ^ 0xffff) != inverse) return Broken("a stored block of inconsistent length");
    r_.GiveBackBytes();
    if (static_cast<std::size_t>(r_.end - r_.in) < length) return Broken("cut short");
    if (length > limit_ - pos_) return TooMuch();
    std::memcpy(out_ + pos_, r_.in, length);
    r_.in += length;
    pos_ += length;
    return InflateResult::kOk;
  }

  InflateResult Fixed() {
    std::uint8_t lengths[288 + 30];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    std::memset(lengths + 288, 5, 30);
    literals_.Build<LiteralLengthEntry>(lengths, 288, CodeTable::kComplete);
    distances_.Build<DistanceEntry>(lengths + 288, 30, CodeTable::kIncomplete);
    return Codes();
  }

  InflateResult Dynamic() {
    r_.Refill();
    const int literal_count = static_cast<int>(r_.Take(5)) + 257;
    const int distance_count = static_cast<int>(r_.Take(5)) + 1;
    const int code_length_count = static_cast<int>(r_.Take(4)) + 4;
    if (literal_count > 286 || distance_count > 30) return Broken("too many codes in a block");
    std::uint8_t code_lengths[19] = {};
    for (int i = 0; i < code_length_count; ++i) {
      if (r_.count < 3) r_.Refill();
      code_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(r_.Take(3));
    }
    CodeTable code_length_table;
    if (!code_length_table.Build<CodeLengthEntry>(code_lengths, 19, CodeTable::kComplete))
      return Broken("a bad code length code");
    std::uint8_t lengths[286 + 30] = {};
    const int total = literal_count + distance_count;
    for (int i = 0; i < total;) {
      r_.Refill();
      if (r_.Overran()) return Broken("cut short");
      const std::uint32_t e = code_length_table.Look(r_.bits);
      if (LengthOf(e) == 0) return Broken("a bad code length");
      r_.Drop(static_cast<int>(LengthOf(e)));
      const std::uint32_t symbol = ValueOf(e);
      if (symbol < 16) {
        lengths[i++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t value = 0;
      int repeat = 0;
      if (symbol == 16) {
        if (i == 0) return Broken("a repeat with nothing before it");
        value = lengths[i - 1];
        repeat = 3 + static_cast<int>(r_.Take(2));
      } else if (symbol == 17) {
        repeat = 3 + static_cast<int>(r_.Take(3));
      } else {
        repeat = 11 + static_cast<int>(r_.Take(7));
      }
      if (repeat > total - i) return Broken("code lengths past the end of their list");
      std::memset(lengths + i, value, static_cast<std::size_t>(repeat));
      i += repeat;
    }
    // The two lists are given as one; split them, the distances after 286.
    std::uint8_t distance_lengths[30] = {};
    std::memcpy(distance_lengths, lengths + literal_count,
                static_cast<std::size_t>(distance_count));
    if (lengths[256] == 0) return Broken("a block without an end code");
    if (!literals_.Build<LiteralLengthEntry>(lengths, literal_count, CodeTable::kOneBitAtMost) ||
        !distances_.Build<DistanceEntry>(distance_lengths, distance_count,
                                         CodeTable::kOneBitAtMost))
      return Broken("a bad Huffman code");
    return Codes();
  }

  // The symbols of one block. Every code and its extra bits together need
  // at most 15 + 5 + 15 + 13 = 48 bits, so one refill a symbol is enough.
  // The bit reader, the position and the tables' addresses are locals
  // here: a byte stored to the output may alias any member, so with
  // members the compiler would load them again after every store (a fifth
  // of the symbols' instructions).
  InflateResult Codes() {
    BitReader r = r_;
    std::size_t pos = pos_;
    std::uint8_t* const out = out_;
    const std::size_t limit = limit_;
    const CodeTable::Entries literals = literals_.View(), distances = distances_.View();
    InflateResult result = InflateResult::kOk;
    for (;;) {
      // (Only the byte by byte refill near the end adds zero bytes.)
      if (r.in < r.words_end) {
        r.RefillWord();
      } else {
        r.RefillBytes();
        if (r.in == r.end && r.Overran()) {
          result = Broken("cut short");
          break;
        }
      }
      std::uint32_t e = literals.Look(r.bits);
      if (Is(e, kLiteral)) {
        // A code takes at most 15 bits of the 56 or more refilled: the
        // next one is there without refilling.
        r.Drop(static_cast<int>(LengthOf(e)));
        if (pos == limit) {
          result = TooMuch();
          break;
        }
        out[pos++] = static_cast<std::uint8_t>(ValueOf(e));
        e = literals.Look(r.bits);
        if (Is(e, kLiteral)) {
          r.Drop(static_cast<int>(LengthOf(e)));
          if (pos == limit) {
            result = TooMuch();
            break;
          }
          out[pos++] = static_cast<std::uint8_t>(ValueOf(e));
          continue;
        }
        r.Refill();
      }
      r.Drop(static_cast<int>(LengthOf(e)));
      // (An entry of kind kBase always has a length: only unused bit
      // patterns, kNone, have none.)
      if (!Is(e, kBase)) {
        if (!Is(e, kEnd)) result = Broken("a bad literal or length code");
        break;
      }
      const std::size_t length = ValueOf(e) + r.Take(static_cast<int>(ExtraOf(e)));
      e = distances.Look(r.bits);
      if (!Is(e, kBase)) {
        result = Broken("a bad distance code");
        break;
      }
      r.Drop(static_cast<int>(LengthOf(e)));
      const std::size_t distance = ValueOf(e) + r.Take(static_cast<int>(ExtraOf(e)));
      if (distance > pos) {
        result = Broken("a distance back past the start");
        break;
      }
      if (length > limit - pos) {
        result = TooMuch();
        break;
      }
      Copy(out + pos, distance, length);
      pos += length;
    }
    r_ = r;
    pos_ = pos;
    return result;
  }

  // Step bytes at a time from `from` to `to` until `end` is reached: a
  // distance of at least step bytes keeps each step's source written.
  template <std::size_t kStep>
  static void CopyInSteps(std::uint8_t* to, const std::uint8_t* from, const std::uint8_t* end) {
    do {
      std::memcpy(to, from, kStep);
      to += kStep;
      from += kStep;
    } while (to < end);
  }

  // A match: length bytes from distance back, which may overlap what it
  // writes. Up to 64 bytes a step, as far as the distance allows, and a
  // pattern that repeats within eight bytes (a run of one pixel, or of one
  // byte) is made once and written 64 bytes a step; writes up to 63 bytes
  // past the match (into the slack).
  static void Copy(std::uint8_t* to, std::size_t distance, std::size_t length) {
    const std::uint8_t* from = to - distance;
    std::uint8_t* const end = to + length;
    if (distance >= 64) {
      CopyInSteps<64>(to, from, end);
    } else if (distance >= 32) {
      CopyInSteps<32>(to, from, end);
    } else if (distance >= 16) {
      CopyInSteps<16>(to, from, end);
    } else if (distance >= 8) {
      CopyInSteps<8>(to, from, end);
    } else if (distance == 1 || distance == 2 || distance == 4) {
      // The unit spread over a word lane by lane: each lane holds the unit
      // as it was loaded, so its bytes stay in order in either byte order.
      std::uint64_t word = 0;
      if (distance == 1) {
        word = from[0] * 0x0101010101010101ull;
      } else if (distance == 2) {
        std::uint16_t unit = 0;
        std::memcpy(&unit, from, 2);
        word = unit * 0x0001000100010001ull;
      } else {
        std::uint32_t unit = 0;
        std::memcpy(&unit, from, 4);
        word = unit * 0x0000000100000001ull;
      }
#if defined(__SSE2__)
      const __m128i lane = _mm_set1_epi64x(static_cast<long long>(word));
      for (; to < end; to += 64) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), lane);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), lane);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), lane);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), lane);
      }
#else
      std::uint8_t pattern[64];
      for (int k = 0; k < 64; k += 8) std::memcpy(pattern + k, &word, 8);
      for (; to < end; to += 64) std::memcpy(to, pattern, 64);
#endif
    } else {
      while (to < end) *to++ = *from++;
    }
  }

  BitReader r_;
  const std::size_t limit_;
  std::uint8_t* const out_;
  std::size_t pos_ = 0;
  CodeTable literals_, distances_;
  std::string why_;
};

}  // namespace

InflateResult InflateZlib(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                          std::size_t limit, std::size_t& written, std::string* why) {
  return Inflater(in, in_size, out, limit).Run(written, why);
}

}  // namespace rw
