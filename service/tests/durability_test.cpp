// Nothing acknowledged is lost: installs post scores at once, the service
// is killed with SIGKILL in the middle, and every score it answered for is
// in the store when it comes back.

#include <atomic>
#include <map>
#include <mutex>

#include "support/service_test.h"

namespace svc::test {
namespace {

using Durability = ServiceTest;

TEST_P(Durability, EveryAcknowledgedScoreSurvivesAKill) {
  Start();
  constexpr int kThreads = 8, kInstalls = 64;
  std::mutex mutex;
  std::map<std::string, int> acknowledged;  // install -> highest score answered 200
  std::atomic<bool> killed{false};
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto c = service_->Client();
      for (int n = 1; !killed; ++n) {
        const std::string id = "install" + std::to_string((t + kThreads * n) % kInstalls);
        auto r = c->Post("/", ScorePost(id, n * kThreads + t), kForm);
        if (!r || r->status != 200) continue;
        ++answered;
        std::lock_guard lock(mutex);
        acknowledged[id] = std::max(acknowledged[id], n * kThreads + t);
      }
    });
  }
  // Kill once the load is well under way.
  for (int i = 0; i < 1000 && answered < 300; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  service_->Signal(SIGKILL);
  EXPECT_EQ(service_->Wait(), 128 + SIGKILL);
  killed = true;
  for (auto& t : threads) t.join();
  ASSERT_GE(answered.load(), 300);

  Start();
  for (const auto& [id, score] : acknowledged) {
    const Json player = Board("?top=1&phoneId=" + id)["player"];
    ASSERT_FALSE(player.is_null()) << id;
    EXPECT_GE(player["score"].get<int>(), score) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Service, Durability,
                         testing::Values(StoreKind::kSqlite, StoreKind::kPostgres), Name);

}  // namespace
}  // namespace svc::test
