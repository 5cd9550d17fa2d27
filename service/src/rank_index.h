#pragma once
// Every install's best score in memory, ordered, so that a rank (the
// number of better installs) costs a tree walk instead of a count over
// the table. For the SQLite store, whose one process sees every write.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace svc {

class RankIndex {
 public:
  struct Change {
    std::uint64_t key;  // from the install's id hash
    int old_best;       // 0: none before
    int new_best;
  };
  // 64 bits of the install's hash: unique among any realistic number of installs.
  static std::uint64_t Key(const std::string& id_hash) {
    std::uint64_t key = 0;
    const char* end = id_hash.data() + std::min<std::size_t>(id_hash.size(), 16);
    std::from_chars(id_hash.data(), end, key, 16);
    return key;
  }
  void Apply(const std::vector<Change>& changes) {
    std::unique_lock lock(mutex_);
    for (const Change& c : changes) {
      if (c.new_best <= c.old_best) continue;
      if (c.old_best > 0) tree_.erase({c.old_best, c.key});
      tree_.insert({c.new_best, c.key});
    }
  }
  // Installs with a best above `score`.
  std::int64_t Above(int score) const {
    std::shared_lock lock(mutex_);
    return static_cast<std::int64_t>(tree_.order_of_key({score, UINT64_MAX}));
  }
  std::int64_t Size() const {
    std::shared_lock lock(mutex_);
    return static_cast<std::int64_t>(tree_.size());
  }

 private:
  // Best first; within a score, by key (any fixed order will do).
  using Tree =
      __gnu_pbds::tree<std::pair<int, std::uint64_t>, __gnu_pbds::null_type,
                       std::greater<std::pair<int, std::uint64_t>>, __gnu_pbds::rb_tree_tag,
                       __gnu_pbds::tree_order_statistics_node_update>;
  mutable std::shared_mutex mutex_;
  Tree tree_;
};

}  // namespace svc
