/*
 * Writes a run record as its line of text, reads it back, and hashes the figure's end state.
 * Format and Parse mirror each other, so field order, separators and digit counts have to change
 * in both together. Parse reads through a Reader whose ok flag stays false after the first bad
 * token, which lets it check once at the end instead of after every number.
 */
#include "play/run_record.h"

#include "play/human.h"
#include "play/wire.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The float's bits and back (memcpy: the browser build's library has no
// std::bit_cast).
std::uint32_t Bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
float FromBits(std::uint32_t u) {
  float f = 0;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Fills from the right, four bits at a time: 255 in 4 digits gives "00ff". Bits above the asked
// digits are dropped.
std::string Hex(std::uint64_t v, int digits) {
  static const char* hex = "0123456789abcdef";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = hex[v & 15];
  return out;
}

// Reads a whole token of `text` from `at` up to the next `stop` (or the end).
struct Reader {
  // A reference, and tokens are views into it: the text must outlive the Reader and what it
  // returned.
  const std::string& text;
  std::size_t at = 0;
  bool ok = true;

  std::string_view Token(char stop) {
    // With no further stop, find gives npos and min turns that into the end of the text, so the
    // last token needs no separator.
    const std::size_t end = std::min(text.find(stop, at), text.size());
    std::string_view t(text.data() + at, end - at);
    at = end < text.size() ? end + 1 : end;
    if (t.empty()) ok = false;
    return t;
  }
  std::uint64_t HexNumber(char stop, int digits) {
    const std::string_view t = Token(stop);
    std::uint64_t v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    // The whole token must be hex and of the exact length: "1f" fails where 8 digits are asked.
    if (ec != std::errc() || p != t.data() + t.size() || static_cast<int>(t.size()) != digits)
      ok = false;
    return v;
  }
  int Decimal(char stop, int lo, int hi) {
    const std::string_view t = Token(stop);
    int v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size() || v < lo || v > hi) ok = false;
    return v;
  }
};

}  // namespace

std::string RunRecord::Format() const {
  std::string out = "rwrun" + std::to_string(kSimulationVersion) + " " + Hex(start.a, 16) + " " +
                    Hex(start.b, 16) + " " + std::to_string(steps) + " " + std::to_string(score);
  // Shots are written as they stand, unsorted; Parse accepts them only in rising step order.
  for (const Shot& s : shots)
    out += " " + std::to_string(s.step) + ":" + Hex(Bits(s.x), 8) + ":" + Hex(Bits(s.y), 8);
  return out;
}

std::optional<RunRecord> RunRecord::Parse(const std::string& text, std::string& why) {
  if (text.size() > kMaxBytes) {
    why = "the run record is longer than " + std::to_string(kMaxBytes) + " bytes";
    return std::nullopt;
  }
  Reader r{text};
  const std::string_view tag = r.Token(' ');
  if (tag.substr(0, 5) != "rwrun") {
    why = "not a run record";
    return std::nullopt;
  }
  // Compared before any number is read, so a record of another version gets its own message rather
  // than "malformed".
  if (tag != "rwrun" + std::to_string(kSimulationVersion)) {
    why = "the run record is of simulation version " + std::string(tag.substr(5)) +
          ", this game plays version " + std::to_string(kSimulationVersion);
    return std::nullopt;
  }
  RunRecord rec;
  rec.start.a = r.HexNumber(' ', 16);
  rec.start.b = r.HexNumber(' ', 16);
  rec.steps = r.Decimal(' ', 1, kMaxSteps);
  rec.score = r.Decimal(' ', 0, 1 << 30);
  int last = 0;
  while (r.ok && r.at < text.size()) {
    Shot s;
    // The lower bound makes steps strictly rising: after a shot at step 5, another at 5 fails and
    // 6 passes. ReplayRun relies on this, as it waits for the next shot's step to equal the
    // current one and a shot left behind would block all after it.
    s.step = r.Decimal(':', last + 1, rec.steps);
    s.x = FromBits(static_cast<std::uint32_t>(r.HexNumber(':', 8)));
    s.y = FromBits(static_cast<std::uint32_t>(r.HexNumber(' ', 8)));
    // The bits of an infinity or a NaN are well-formed hex, so they need a check of their own.
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) r.ok = false;
    last = s.step;
    rec.shots.push_back(s);
  }
  if (!r.ok) {
    why = "the run record is malformed (or its shots are out of order)";
    return std::nullopt;
  }
  return rec;
}

std::string EndStateHash(const Human& human) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    const std::uint32_t u = Bits(f);
    // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's byte
    // order.
    for (int i = 0; i < 4; ++i) {
      h ^= (u >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  auto points = [&](const VecList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Vec& v = list[i];
      mix(v.x), mix(v.y), mix(v.px), mix(v.py);
    }
  };
  // The order is part of the result: figure, left rope, right rope. A rope that is absent adds
  // nothing.
  points(human.pts);
  if (human.left_wire) points(human.left_wire->pts);
  if (human.right_wire) points(human.right_wire->pts);
  return Hex(h, 16);
}
