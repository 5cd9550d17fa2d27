/*
 * Picks the store for a connection string and holds two helpers on plain data: one folds a batch's
 * score posts by install, the other numbers a sorted list.
 */
#include "store.h"

#include <algorithm>
#include <map>

namespace svc {

std::unique_ptr<Store> OpenStore(const std::string& connection, int readers) {
  if (connection.rfind("postgresql://", 0) == 0 || connection.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(connection, readers);
  const std::string file = connection.rfind("sqlite:", 0) == 0 ? connection.substr(7) : connection;
  return OpenSqliteStore(file.empty() ? "ropewick-service.sqlite" : file, readers);
}

std::vector<ScorePost> MergeScores(const std::vector<const ScorePost*>& scores) {
  std::map<std::string, ScorePost> by_id;
  for (const ScorePost* s : scores) {
    auto [it, fresh] = by_id.emplace(s->id_hash, *s);
    if (fresh) continue;
    ScorePost& m = it->second;
    // A tie keeps the earlier post's time, so repeating a best does not move it later.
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

void RankTop(std::vector<BoardEntry>& top) {
  // Scores 90, 80, 80, 70 get ranks 1, 2, 2, 4. The list must start at the board's first place.
  for (std::size_t i = 0; i < top.size(); ++i)
    top[i].rank = i > 0 && top[i].score == top[i - 1].score ? top[i - 1].rank
                                                            : static_cast<std::int64_t>(i + 1);
}

}  // namespace svc
