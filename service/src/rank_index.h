#pragma once
// Every install's best score in memory, in board order, so that a rank
// (the number of better installs), the total and the top N each cost a
// tree walk (O(log n), plus N) instead of a count over the table. Both
// stores keep one, loaded at start and changed after each commit; the
// PostgreSQL store also applies the changes other instances announce, and
// both reload it when the table was edited from outside.

#include <array>
#include <charconv>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store.h"

namespace svc {

class RankIndex {
 public:
  struct Row {
    std::string id_hash;
    int best = 0;
    std::int64_t best_at = 0;
  };

  // A post's result: the install's best becomes `best` unless it holds a
  // higher one (or the same, reached earlier). Applying it again is
  // harmless, so a change may arrive twice (own commit, then its echo).
  void Raise(const Row& r) {
    std::unique_lock lock(mutex_);
    RaiseLocked(r);
  }
  void Raise(const std::vector<Row>& rows) {
    std::unique_lock lock(mutex_);
    for (const Row& r : rows) RaiseLocked(r);
  }
  // An operator's edit: the install leaves the board (ban, removed score).
  void Remove(const std::string& id_hash) {
    std::unique_lock lock(mutex_);
    const auto it = by_key_.find(Key(id_hash));
    if (it == by_key_.end()) return;
    tree_.erase(Node{it->second.best, it->second.best_at, it->first});
    by_key_.erase(it);
  }
  // Everything at once, from a fresh read of the table. While the
  // service runs, BeginReplace comes before that read starts: the raises
  // of commits from then on are applied again after the swap, so none
  // is lost however long the read takes (and the posts never wait for it).
  void BeginReplace() {
    std::unique_lock lock(mutex_);
    recording_ = true;
    since_.clear();
  }
  void Replace(const std::vector<Row>& rows) {
    RankIndex fresh;
    for (const Row& r : rows) fresh.RaiseLocked(r);
    std::unique_lock lock(mutex_);
    tree_.swap(fresh.tree_);
    by_key_.swap(fresh.by_key_);
    recording_ = false;
    for (const Row& r : since_) RaiseLocked(r);
    since_.clear();
  }

  std::int64_t Size() const {
    std::shared_lock lock(mutex_);
    return static_cast<std::int64_t>(tree_.size());
  }
  // The install's best and rank (1 + installs with a higher best).
  std::optional<BoardEntry> Find(const std::string& id_hash) const {
    std::shared_lock lock(mutex_);
    const auto it = by_key_.find(Key(id_hash));
    if (it == by_key_.end() || it->second.hash != Packed(id_hash)) return std::nullopt;
    BoardEntry e;
    e.score = it->second.best;
    e.rank = 1 + static_cast<std::int64_t>(tree_.order_of_key(Node{e.score, INT64_MIN, 0}));
    e.id_hash = id_hash;
    return e;
  }
  // The best `count` in board order (ties: who got there first), ranked.
  Board Top(int count) const {
    Board b;
    std::shared_lock lock(mutex_);
    b.total = static_cast<std::int64_t>(tree_.size());
    for (auto it = tree_.begin(); it != tree_.end() && static_cast<int>(b.top.size()) < count;
         ++it) {
      BoardEntry e;
      e.score = it->best;
      e.id_hash = Hex(by_key_.at(it->key).hash);
      b.top.push_back(std::move(e));
    }
    lock.unlock();
    RankTop(b.top);
    return b;
  }

 private:
  using Hash = std::array<std::uint8_t, 32>;
  struct Node {
    int best;
    std::int64_t best_at;
    std::uint64_t key;
  };
  // Best first; within a score, who got there first; then by key.
  struct Before {
    bool operator()(const Node& a, const Node& b) const {
      if (a.best != b.best) return a.best > b.best;
      if (a.best_at != b.best_at) return a.best_at < b.best_at;
      return a.key < b.key;
    }
  };
  struct Held {
    int best;
    std::int64_t best_at;
    Hash hash;
  };
  using Tree = __gnu_pbds::tree<Node, __gnu_pbds::null_type, Before, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  // 64 bits of the hash: unique among any realistic number of installs
  // (the full hash is kept beside it and compared).
  static std::uint64_t Key(std::string_view id_hash) {
    std::uint64_t key = 0;
    std::from_chars(id_hash.data(), id_hash.data() + std::min<std::size_t>(id_hash.size(), 16), key,
                    16);
    return key;
  }
  // The hex hash in 32 bytes (a longer one is cut, a shorter one padded).
  static Hash Packed(std::string_view hex) {
    Hash h{};
    for (std::size_t i = 0; i < h.size() && 2 * i + 1 < hex.size(); ++i)
      std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, h[i], 16);
    return h;
  }
  static std::string Hex(const Hash& h) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(64, '0');
    for (std::size_t i = 0; i < h.size(); ++i) {
      s[2 * i] = kDigits[h[i] >> 4];
      s[2 * i + 1] = kDigits[h[i] & 15];
    }
    return s;
  }

  void RaiseLocked(const Row& r) {
    if (r.best <= 0) return;
    if (recording_) since_.push_back(r);
    const std::uint64_t key = Key(r.id_hash);
    auto [it, fresh] = by_key_.try_emplace(key, Held{r.best, r.best_at, Packed(r.id_hash)});
    if (!fresh) {
      Held& h = it->second;
      if (h.best > r.best || (h.best == r.best && h.best_at <= r.best_at)) return;
      tree_.erase(Node{h.best, h.best_at, key});
      h.best = r.best;
      h.best_at = r.best_at;
    }
    tree_.insert(Node{r.best, r.best_at, key});
  }

  mutable std::shared_mutex mutex_;
  Tree tree_;
  std::unordered_map<std::uint64_t, Held> by_key_;
  bool recording_ = false;
  std::vector<Row> since_;  // raised since BeginReplace
};

}  // namespace svc
