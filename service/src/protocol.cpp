#include "protocol.h"

#include <charconv>
#include <climits>
#include <nlohmann/json.hpp>

namespace svc {
namespace {

using Json = nlohmann::ordered_json;

// Compact JSON on one line, members in insertion order. Bytes that are not valid UTF-8 become
// U+FFFD; the library's default mode would throw on them.
std::string Dump(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Takes the whole text or nothing: "12" passes, while "12a", " 12", "+12", an empty text and a
// number too big for int fail. `out` is written only on success.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  const char* end = text.data() + text.size();
  int v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// One to five digits on each side of the 'x'. For "1080x1920" x is 4, which leaves 9 - 4 - 1 = 4
// digits for the height. A second 'x' fails the digit loop.
bool IsRatio(const std::string& s) {
  const auto x = s.find('x');
  if (x == std::string::npos || x == 0 || x > 5 || s.size() - x - 1 == 0 || s.size() - x - 1 > 5)
    return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i != x && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

// Reads a field; "" in `reason` while all is well.
struct Fields {
  const Form& form;
  std::string& reason;

  // Null means an absent optional field or an earlier failure, so callers test the pointer before
  // use. It points into the form and lives no longer than that.
  const std::string* Get(const char* name, bool required) {
    if (!reason.empty()) return nullptr;
    const auto it = form.find(name);
    if (it == form.end()) {
      if (required) reason = std::string("missing field ") + name;
      return nullptr;
    }
    return &it->second;
  }
  int Int(const char* name, int lo, int hi) {
    int v = 0;
    const std::string* s = Get(name, true);
    if (s && !ParseInt(*s, lo, hi, v))
      reason = std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi);
    return v;
  }
  void Text(const char* name, std::size_t max) {
    const std::string* s = Get(name, false);
    if (s && s->size() > max)
      reason = std::string(name) + " is longer than " + std::to_string(max) + " bytes";
  }
};

}  // namespace

bool IsValidPhoneId(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (unsigned char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

std::string CheckName(const std::string& name, const std::vector<std::string>& blocked) {
  if (name.size() < 3 || name.size() > 18) return "name must be 3 to 18 characters";
  std::string lower;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != ' ' && c != '-' && c != '_' && c != '.')
      return "name may hold only letters, digits, spaces, '-', '_' and '.'";
    if (i == 0 && !alnum) return "name must start with a letter or a digit";
    if (c == ' ' && (i + 1 == name.size() || name[i + 1] == ' '))
      return "name must not end in a space or hold two in a row";
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  for (const std::string& word : blocked)
    if (!word.empty() && lower.find(word) != std::string::npos) return "name is not allowed";
  return "";
}

std::optional<Post> ReadPost(const Form& form, int app_id, std::string& reason) {
  reason.clear();
  Fields f{form, reason};
  Post p;
  const std::string* synctype = f.Get("synctype", true);
  const int app = f.Int("appId", 0, INT_MAX);
  const std::string* type = f.Get("phoneType", true);
  if (!reason.empty()) return std::nullopt;
  if (app != app_id) {
    reason = "unknown appId " + std::to_string(app);
    return std::nullopt;
  }
  if (*type != "android" && *type != "iphone") {
    reason = "phoneType must be android or iphone";
    return std::nullopt;
  }
  p.platform = *type;
  if (*synctype == "branddata") {
    p.kind = PostKind::kConfiguration;
    p.ver = f.Int("ver", 0, INT_MAX);
    if (!reason.empty()) return std::nullopt;
    return p;
  }
  if (*synctype == "setname") {
    p.kind = PostKind::kName;
    if (const std::string* id = f.Get("phoneId", true)) {
      if (!IsValidPhoneId(*id))
        reason = "phoneId must be 1 to 128 letters, digits, '-', '_', '.' or ':'";
      p.phone_id = *id;
    }
    if (const std::string* name = f.Get("name", true)) p.name = *name;
    if (!reason.empty()) return std::nullopt;
    return p;
  }
  if (*synctype != "updatedata") {
    reason = "unknown synctype";
    return std::nullopt;
  }
  // The score post is the first-contact post plus the score fields.
  p.kind = form.count("score") ? PostKind::kScore : PostKind::kFirstContact;
  if (const std::string* id = f.Get("phoneId", true)) {
    if (!IsValidPhoneId(*id))
      reason = "phoneId must be 1 to 128 letters, digits, '-', '_', '.' or ':'";
    p.phone_id = *id;
  }
  if (const std::string* ratio = f.Get("Ratio", true)) {
    if (!IsRatio(*ratio)) reason = "Ratio must be <width>x<height>";
    p.ratio = *ratio;
  }
  f.Text("PName", 256);
  f.Text("Emails", 256);
  if (p.kind == PostKind::kScore) {
    p.gems = f.Int("gems", 0, INT_MAX);
    p.score = f.Int("score", 0, INT_MAX);
    f.Text("lStarString", 256);
    f.Text("lScoreString", 256);
  }
  if (!reason.empty()) return std::nullopt;
  return p;
}

// With update_version 7, ver 7 gets the short type 2 reply and ver 6 the full one. At
// update_version 0 the full reply goes out even for ver 0.
std::string ConfigurationReply(const GameSettings& g, int ver) {
  Json j;
  j["state"] = "success";
  // An install that has this configuration already gets only the version.
  if (g.update_version > 0 && ver == g.update_version) {
    j["type"] = 2;
    j["CongfigVersion"] = g.config_version;
    return Dump(j);
  }
  j["type"] = 1;
  j["CongfigVersion"] = g.config_version;
  j["iosid"] = g.rate_app_id;
  j["updateVer"] = g.update_version;
  j["Submit_Cha"] = g.update_interval;
  j["InAdShow"] = g.show_buttons;
  j["TuiRate"] = g.recommend_rate;
  j["TuiIcon"] = g.recommend_icon;
  j["TuiAppId"] = g.recommend_app_id;
  j["IAd_Show"] = g.ad_show;
  j["IAd_Unit"] = g.ad_unit;
  j["FlowTuiIcon"] = g.banner_icon;
  j["FlowTuiAppleId"] = g.banner_app_id;
  return Dump(j);
}

std::string FirstContactReply(const GameSettings& g, const Registration& r,
                              const std::string& secret) {
  Json j;
  j["state"] = "success";
  // Type 2 hands back what the service holds for a known install.
  j["type"] = r.known && r.best > 0 ? 2 : 1;
  j["iosid"] = g.rate_app_id;
  j["Gems"] = r.gems;
  j["score"] = std::to_string(r.best);
  j["LevelScoreString"] = "";
  j["LevelStarString"] = "";
  if (!secret.empty()) j["secret"] = secret;
  return Dump(j);
}

std::string ScoreReply(const GameSettings& g) {
  Json j;
  j["state"] = "success";
  j["type"] = 1;
  j["iosid"] = g.rate_app_id;
  return Dump(j);
}

std::string NameReply(const std::string& name) {
  Json j;
  j["state"] = "success";
  j["name"] = name;
  return Dump(j);
}

// Written out directly (the same text the JSON library makes, key for
// key): a top of 100 built as a JSON tree cost about as much as all the
// rest of a leaderboard read.
std::string BoardReply(const Board& board, const std::optional<BoardEntry>& player,
                       const std::vector<bool>& verified, const std::vector<std::string>& names) {
  std::string out;
  out.reserve(64 + board.top.size() * 64);
  out += "{\"state\":\"success\",\"total\":";
  out += std::to_string(board.total);
  out += ",\"top\":[";
  for (std::size_t i = 0; i < board.top.size(); ++i) {
    const BoardEntry& e = board.top[i];
    const bool you = player && !player->id_hash.empty() && e.id_hash == player->id_hash;
    if (i > 0) out += ',';
    out += "{\"rank\":";
    out += std::to_string(e.rank);
    out += ",\"score\":";
    out += std::to_string(e.score);
    out += you ? ",\"you\":true" : ",\"you\":false";
    out += i < verified.size() && verified[i] ? ",\"verified\":true" : ",\"verified\":false";
    if (i < names.size() && !names[i].empty()) {
      out += ",\"name\":";
      out += Dump(Json(names[i]));  // the library's escaping
    }
    out += '}';
  }
  out += "],\"player\":";
  if (player) {
    out += "{\"rank\":";
    out += std::to_string(player->rank);
    out += ",\"score\":";
    out += std::to_string(player->score);
    out += '}';
  } else {
    out += "null";
  }
  out += '}';
  return out;
}

std::optional<BoardPost> ReadBoardPost(const Form& form, int max_top, std::string& reason) {
  reason.clear();
  Fields f{form, reason};
  BoardPost b;
  if (f.Get("top", false)) b.top = f.Int("top", 1, max_top);
  if (const std::string* id = f.Get("phoneId", false)) {
    if (!IsValidPhoneId(*id))
      reason = "phoneId must be 1 to 128 letters, digits, '-', '_', '.' or ':'";
    b.phone_id = *id;
  }
  if (!reason.empty()) return std::nullopt;
  return b;
}

std::string RunReply(int score, const std::string& name, const std::string& record) {
  Json j;
  j["state"] = "success";
  j["score"] = score;
  j["name"] = name;
  j["run"] = record;
  return Dump(j);
}

std::string ErrorReply(const std::string& reason) {
  Json j;
  j["state"] = "error";
  j["reason"] = reason;
  return Dump(j);
}

}  // namespace svc
