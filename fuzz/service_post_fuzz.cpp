// The game service's reading of what clients send, on arbitrary bytes: a
// form body, the post it makes, the reply it gives, and a configuration
// file. No crash and no hang; an accepted post holds only values the
// store may keep, and every reply is JSON the game can read.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "config.h"
#include "form.h"
#include "protocol.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

bool IsReply(const std::string& text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  return j.is_object() && j.contains("state") && j["state"].is_string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string reason;
  if (const auto form = svc::ParseForm(text, reason)) {
    if (const auto post = svc::ReadPost(*form, 25, reason)) {
      Check(post->platform == "android" || post->platform == "iphone", "platform");
      Check(post->ver >= 0 && post->gems >= 0 && post->score >= 0, "a negative number");
      if (post->kind != svc::PostKind::kConfiguration) {
        Check(svc::IsValidPhoneId(post->phone_id), "a phone id the store must not keep");
        Check(!post->ratio.empty() && post->ratio.size() <= 11, "ratio");
      }
      const svc::GameSettings game;
      svc::Registration r;
      r.best = post->score;
      r.known = post->score > 0;
      Check(IsReply(svc::ConfigurationReply(game, post->ver)), "configuration reply");
      Check(IsReply(svc::FirstContactReply(game, r)), "first-contact reply");
    } else {
      Check(!reason.empty(), "a refused post without a reason");
      Check(IsReply(svc::ErrorReply(reason)), "error reply");
    }
  } else {
    Check(!reason.empty(), "a refused form without a reason");
  }
  // The same bytes as an operator's file.
  std::string error;
  const auto config = svc::ParseConfig(text, "/srv", error);
  Check(config.has_value() == error.empty(), "a configuration answer without its reason");
  if (config) {
    Check(config->game.banner_icon.empty() || svc::IsSafeIconName(config->game.banner_icon),
          "an unsafe icon name accepted");
    Check(svc::IsSafeAppId(config->game.banner_app_id), "an unsafe app id accepted");
  }
  return 0;
}
