#pragma once
// What the service's tests share: the game's three posts as the game sends
// them, a fixture that runs the service on either store, and JSON.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/service_process.h"
#include "support/throwaway_postgres.h"

namespace svc::test {

using Json = nlohmann::json;

inline const char* kForm = "application/x-www-form-urlencoded";

// The posts, field for field as the game sends them.
inline std::string ConfigurationPost(int ver) {
  return "synctype=branddata&appId=25&phoneType=android&ver=" + std::to_string(ver);
}
inline std::string FirstContactPost(const std::string& id) {
  return "synctype=updatedata&appId=25&phoneType=android&phoneId=" + id +
         "&Ratio=800x480&PName=Pixel+7&Emails=player%40example.org";
}
inline std::string ScorePost(const std::string& id, int score, int gems = 0) {
  return "synctype=updatedata&appId=25&phoneType=android&phoneId=" + id +
         "&gems=" + std::to_string(gems) + "&score=" + std::to_string(score) +
         "&lStarString=1&lScoreString=1&Ratio=800x480&PName=Pixel+7&Emails=player%40example.org";
}

// The body of a 200 reply as JSON; fails the test otherwise.
inline Json Ok(const httplib::Result& r) {
  if (!r) {
    ADD_FAILURE() << "no reply: " << httplib::to_string(r.error());
    return {};
  }
  EXPECT_EQ(r->status, 200) << r->body;
  return Json::parse(r->body, nullptr, false);
}

enum class StoreKind { kSqlite, kPostgres };

inline std::string Name(const testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::kSqlite ? "Sqlite" : "Postgres";
}

// A temporary folder, a store of the kind asked for, and the service.
class ServiceTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::kPostgres) {
      pg_ = std::make_unique<ThrowawayPostgres>(dir_.path);
      if (pg_->uri.empty()) GTEST_SKIP() << "PostgreSQL cannot start here: " << pg_->why;
      database_ = pg_->uri;
    } else {
      database_ = "sqlite:" + dir_.path + "/service.sqlite";
    }
  }
  void TearDown() override {
    client_.reset();  // its idle connection would hold the stop up
    if (service_) {
      EXPECT_EQ(service_->ErrorLines(), expected_errors_) << service_->Log();
      service_.reset();
    }
  }
  // Starts (or restarts) the service with this configuration text.
  ServiceProcess& Start(const std::string& config = "", std::vector<std::string> extra = {}) {
    client_.reset();
    if (service_) {
      EXPECT_EQ(service_->ErrorLines(), expected_errors_) << service_->Log();
    }
    service_.reset();
    // Many posts from one address: no rate limit unless the test sets one;
    // scores without a replayed run on the board unless the test says.
    const std::string board =
        config.find("verified_only") == std::string::npos ? "verified_only = 0\n" : "";
    config_ = dir_.Write("service.conf", "rate_limit = 0\n" + board + config);
    std::vector<std::string> args{"--config", config_, "--database", database_};
    args.insert(args.end(), extra.begin(), extra.end());
    service_ = std::make_unique<ServiceProcess>(dir_.path, args);
    EXPECT_TRUE(service_->listening()) << service_->Log();
    client_ = service_->Client();
    return *service_;
  }
  httplib::Result Post(const std::string& body) { return client_->Post("/", body, kForm); }
  Json Board(const std::string& query = "") { return Ok(client_->Get("/leaderboard" + query)); }

  TempDir dir_;
  std::unique_ptr<ThrowawayPostgres> pg_;
  std::string database_;
  std::string config_;
  std::unique_ptr<ServiceProcess> service_;
  std::unique_ptr<httplib::Client> client_;
  std::vector<std::string> expected_errors_;
};

}  // namespace svc::test
