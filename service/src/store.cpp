/*
 * Picks the store backend from the connection string and holds the helpers both backends can
 * share: salts, CSV rows, merged score posts and board ranks. An export line from CsvLine reads
 * back through ReadCsvRow, which takes its raw fields from ReadFields and then checks them.
 * Nothing here keeps state between calls; the caller holds the stream and the line counter, and
 * bad input ends in a StoreError.
 */
#include "store.h"

#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <istream>
#include <map>

namespace svc {

std::unique_ptr<Store> OpenStore(const std::string& connection, int /*readers*/, StoreRole role) {
  if (connection.rfind("postgresql://", 0) == 0 || connection.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(connection, role);
  // Both "sqlite:" and an empty string leave no file name and so open the default file.
  const std::string file = connection.rfind("sqlite:", 0) == 0 ? connection.substr(7) : connection;
  return OpenSqliteStore(file.empty() ? "ropewick-service.sqlite" : file, role);
}

bool IsIdHash(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string RandomSalt() {
  unsigned char bytes[32];
  // Failing here keeps a predictable salt from ever being returned; 32 bytes give 64 digits, 0xa7
  // becoming "a7".
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("no random bytes for the id_salt");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

namespace {

// Doubles inner quotes, so a"b is written as "a""b" and commas or line ends inside stay part of
// the field.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

// The fields of one CSV record (quotes as RFC 4180 has them); false at
// the end of the input.
bool ReadFields(std::istream& in, long& line, std::vector<std::string>& fields) {
  fields.clear();
  int c = in.get();
  if (c == EOF) return false;
  ++line;
  std::string field;
  bool quoted = false;
  for (;; c = in.get()) {
    if (quoted) {
      if (c == EOF) throw StoreError("line " + std::to_string(line) + ": unclosed quote");
      if (c == '"') {
        if (in.peek() == '"') {
          in.get();
          field += '"';
        } else {
          quoted = false;
        }
        continue;
      }
      // Line ends inside quotes count too, so an error names the last line the record reached.
      if (c == '\n') ++line;
      field += static_cast<char>(c);
      continue;
    }
    if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == EOF) {
      // Accepts CRLF files; a last line without a line end still counts as a record, and the next
      // call returns false.
      if (!field.empty() && field.back() == '\r') field.pop_back();
      fields.push_back(std::move(field));
      return true;
    } else {
      field += static_cast<char>(c);
    }
  }
}

}  // namespace

std::string CsvLine(const InstallRow& r) {
  return r.id_hash + "," + Quoted(r.platform) + "," + Quoted(r.ratio) + "," +
         std::to_string(r.gems) + "," + std::to_string(r.best) + "," + std::to_string(r.best_at) +
         "," + std::to_string(r.first_seen) + "," + std::to_string(r.last_seen) + "," +
         std::to_string(r.banned) + "\n";
}

bool ReadCsvRow(std::istream& in, long& line, InstallRow& row) {
  std::vector<std::string> f;
  do {
    if (!ReadFields(in, line, f)) return false;
    // Blank lines and the header are skipped.
  } while ((f.size() == 1 && f[0].empty()) || (f.size() > 0 && f[0] == "id_hash"));
  // Built after the loop, since skipped lines advance the counter too.
  const std::string where = "line " + std::to_string(line) + ": ";
  if (f.size() != 9) throw StoreError(where + "expected 9 fields (" + kCsvHeader + ")");
  if (!IsIdHash(f[0])) throw StoreError(where + "id_hash must be 64 lowercase hex digits");
  row.id_hash = f[0];
  row.platform = f[1];
  row.ratio = f[2];
  std::int64_t* numbers[] = {&row.gems,       &row.best,      &row.best_at,
                             &row.first_seen, &row.last_seen, &row.banned};
  for (int i = 0; i < 6; ++i) {
    const std::string& t = f[static_cast<std::size_t>(3 + i)];
    // from_chars takes no leading space or plus sign and reports overflow; comparing `end` refuses
    // trailing text such as "12x".
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), *numbers[i]);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
      throw StoreError(where + "field " + std::to_string(4 + i) + " is not a whole number");
  }
  // The upper bound is the largest 32-bit int, which the board's scores must fit.
  if (row.best < 0 || row.best > 2147483647 || row.gems < 0 || row.gems > 2147483647 ||
      (row.banned != 0 && row.banned != 1))
    throw StoreError(where + "gems and best must be from 0 to 2147483647, banned 0 or 1");
  return true;
}

// Returns one post per install, ordered by id_hash. PostgreSQL refuses an upsert that would update
// the same row twice in one statement.
std::vector<ScorePost> MergeScores(const std::vector<const ScorePost*>& scores) {
  std::map<std::string, ScorePost> by_id;
  for (const ScorePost* s : scores) {
    auto [it, fresh] = by_id.emplace(s->id_hash, *s);
    if (fresh) continue;
    ScorePost& m = it->second;
    // Strictly higher, so a tie keeps the earlier post's time: 50 at time 10, then 50 at time 12,
    // stays at 10.
    if (s->score > m.score) {
      m.score = s->score;
      m.now = s->now;
    }
    m.gems = s->gems;
    m.platform = s->platform;
    m.ratio = s->ratio;
  }
  std::vector<ScorePost> out;
  out.reserve(by_id.size());
  for (auto& [id, s] : by_id) out.push_back(std::move(s));
  return out;
}

// Scores 90, 80, 80, 70 get ranks 1, 2, 2, 4: a tie copies the rank above, otherwise the position
// counts.
void RankTop(std::vector<BoardEntry>& top) {
  for (std::size_t i = 0; i < top.size(); ++i)
    top[i].rank = i > 0 && top[i].score == top[i - 1].score ? top[i - 1].rank
                                                            : static_cast<std::int64_t>(i + 1);
}

}  // namespace svc
