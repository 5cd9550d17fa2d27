#pragma once
// The game's three form posts and their replies, field for field, and the
// leaderboard's JSON. Every field the service keeps or answers with is
// checked here; a post that fails a check is refused with the reason.

#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "form.h"
#include "store.h"

namespace svc {

// kName: "synctype" = "setname", an install's new display name ("name"),
// taken only in a request signed with that install's credential.
enum class PostKind { kConfiguration, kFirstContact, kScore, kName };

struct Post {
  PostKind kind = PostKind::kConfiguration;
  std::string platform;  // "android" or "iphone"
  int ver = 0;
  std::string phone_id;
  std::string ratio;
  int gems = 0;
  int score = 0;
  std::string name;  // kName
};

// The post, or nothing with `reason` set.
std::optional<Post> ReadPost(const Form& form, int app_id, std::string& reason);

bool IsValidPhoneId(const std::string& id);

// A display name ("name" in the posts): 3 to 18 letters, digits, spaces,
// '-', '_' or '.', starting with a letter or digit, no two spaces running,
// and none of the blocked words (in any case). "" or why it is refused.
std::string CheckName(const std::string& name, const std::vector<std::string>& blocked);

std::string ConfigurationReply(const GameSettings& g, int ver);
// `secret`: a new install's credential (trust.h), sent only when not "".
std::string FirstContactReply(const GameSettings& g, const Registration& r,
                              const std::string& secret = "");
std::string ScoreReply(const GameSettings& g);
// A name taken: {"state":"success","name":N}.
std::string NameReply(const std::string& name);
// `verified[i]`: whether row i's install signs its scores ("verified");
// `names[i]`: its display name ("name", left out when "").
std::string BoardReply(const Board& top, const std::optional<BoardEntry>& player,
                       const std::vector<bool>& verified = {},
                       const std::vector<std::string>& names = {});

// A leaderboard post (POST /leaderboard): "top" (optional, 1 to `max_top`,
// default 10) and "phoneId" (optional: the install whose place is asked).
struct BoardPost {
  int top = 10;
  std::string phone_id;
};
std::optional<BoardPost> ReadBoardPost(const Form& form, int max_top, std::string& reason);
std::string ErrorReply(const std::string& reason);
// A run to watch: {"state":"success","score":S,"name":N,"run":RECORD}.
std::string RunReply(int score, const std::string& name, const std::string& record);

}  // namespace svc
