/*
 * Turns the operator's key = value text into a Config, or into one message that names the line at
 * fault. ParseConfig builds a table from key to setter, each setter bound to a field of one local
 * Config, and then feeds it the lines in order. A setter answers an empty string when it takes the
 * value, and the first refusal ends the parse with no Config at all. Keys that are left out keep
 * the defaults of the structs. LoadConfig reads a file and passes its folder on as the base for
 * relative paths.
 */
#include "config.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace svc {
namespace {

// Blank text gives an empty string. '\r' is in the set because getline cuts only at '\n', so a
// file with CRLF line ends would otherwise leave it on each value.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The whole text must be a number: for "12x" from_chars stops at the x, ptr is not the end, and
// the value is refused. A number too big for int comes back through ec. `out` is written only on
// success.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Control bytes are refused, while bytes from 0x80 up pass, so UTF-8 text is accepted. The loop
// variable has to be unsigned: as a negative char those bytes would compare below 0x20.
bool IsPrintable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// ASCII letters and digits plus the characters of `extra`, whatever the locale. Empty text passes,
// so a caller that needs a name must test for that itself.
bool AllOf(const std::string& s, const char* extra, std::size_t max) {
  if (s.size() > max) return false;
  for (unsigned char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    std::string_view(extra).find(static_cast<char>(c)) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// Whitespace separates the items and one trailing comma is dropped from each: "a, b c" gives a, b
// and c, and a lone "," gives nothing. item.back() is valid because >> succeeds only with at least
// one character.
std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(s);
  while (in >> item) {
    if (item.back() == ',') item.pop_back();
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

}  // namespace

bool IsSafeIconName(const std::string& name) {
  return !name.empty() && AllOf(name, "_-", 64);
}

// Unlike an icon name, an empty id passes; the settings use it for "none".
bool IsSafeAppId(const std::string& id) {
  return AllOf(id, "._-", 128);
}

std::optional<Config> ParseConfig(const std::string& text, const std::filesystem::path& base_dir,
                                  std::string& error) {
  Config c;
  // An empty value stays empty, so that it still counts as not set instead of becoming base_dir.
  // The rest is worked out on the text alone, without touching the disk: "../certs/a.pem" under
  // /etc/rope becomes /etc/certs/a.pem.
  auto path = [&](const std::string& v) {
    if (v.empty()) return v;
    std::filesystem::path p(v);
    return (p.is_absolute() ? p : base_dir / p).lexically_normal().string();
  };
  // Each key: a setter that answers "" or the reason the value is refused.
  using Setter = std::function<std::string(const std::string&)>;
  // The capture binds to the Config member itself, not to this lambda's parameter, so the setter
  // stays valid after the call returns. It must not outlive `c`.
  auto integer = [](int& field, int lo, int hi) {
    return Setter([&field, lo, hi](const std::string& v) {
      return ParseInt(v, lo, hi, field)
                 ? std::string()
                 : "needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    });
  };
  auto app_id = [](std::string& field) {
    return Setter([&field](const std::string& v) {
      // Stored before it is checked, which does no harm: a refusal makes ParseConfig drop the
      // whole Config.
      field = v;
      return IsSafeAppId(v) ? std::string()
                            : "an app id has at most 128 letters, digits, '.', '_' or '-'";
    });
  };
  auto icon = [](std::string& field) {
    return Setter([&field](const std::string& v) {
      field = v;
      return v.empty() || IsSafeIconName(v)
                 ? std::string()
                 : "an icon name has at most 64 letters, digits, '_' or '-' (no extension)";
    });
  };
  auto text_value = [](std::string& field) {
    return Setter([&field](const std::string& v) {
      field = v;
      return IsPrintable(v) && v.size() <= 256 ? std::string() : "too long or not printable";
    });
  };
  const std::map<std::string, Setter> keys = {
      {"listen", text_value(c.start.listen)},
      {"port", integer(c.start.port, 0, 65535)},
      {"database",
       [&](const std::string& v) {
         // rfind with position 0 is a prefix test. PostgreSQL addresses and the empty value are
         // kept as written; all else names an SQLite file, so "data.db" and "sqlite:data.db" under
         // /etc/rope both become "sqlite:/etc/rope/data.db".
         const bool pg = v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0;
         if (pg || v.empty()) {
           c.start.database = v;
         } else {
           const std::string file = v.rfind("sqlite:", 0) == 0 ? v.substr(7) : v;
           if (file.empty()) return std::string("names no file");
           c.start.database = "sqlite:" + path(file);
         }
         return std::string();
       }},
      {"tls_cert", [&](const std::string& v) { return c.start.tls_cert = path(v), std::string(); }},
      {"tls_key", [&](const std::string& v) { return c.start.tls_key = path(v), std::string(); }},
      {"icons", [&](const std::string& v) { return c.start.icons = path(v), std::string(); }},
      {"id_salt", text_value(c.start.id_salt)},
      {"threads", integer(c.start.threads, 1, 1024)},
      {"max_connections", integer(c.start.max_connections, 1, 1000000)},
      {"max_connections_per_address", integer(c.start.max_per_address, 1, 1000000)},
      {"header_timeout", integer(c.start.header_timeout, 1, 300)},
      {"body_timeout", integer(c.start.body_timeout, 1, 300)},
      {"idle_timeout", integer(c.start.idle_timeout, 1, 3600)},
      {"access_log",
       [&](const std::string& v) {
         c.start.access_log = v;
         return v == "off" || v == "text" || v == "json" ? std::string()
                                                         : std::string("needs off, text or json");
       }},
      {"verify_program",
       [&](const std::string&) { return c.start.verify_program_named = true, std::string(); }},
      {"verify_workers", integer(c.start.verify_workers, 1, 256)},
      {"verified_only", integer(c.limits.verified_only, 0, 1)},
      {"score_ceiling", integer(c.limits.score_ceiling, 1, 1 << 30)},
      {"max_run_steps", integer(c.limits.max_run_steps, 1, 1 << 24)},
      {"max_points_per_step", integer(c.limits.max_points_per_step, 1, 1 << 20)},
      {"max_run_bytes", integer(c.limits.max_run_bytes, 1024, 1 << 20)},
      {"app_id", integer(c.game.app_id, 0, 1 << 30)},
      {"update_version", integer(c.game.update_version, 0, 1 << 30)},
      {"config_version", integer(c.game.config_version, 1, 1 << 30)},
      {"update_interval", integer(c.game.update_interval, 1, 1 << 30)},
      {"rate_app_id", app_id(c.game.rate_app_id)},
      {"show_buttons", integer(c.game.show_buttons, 0, 1)},
      {"recommend_rate", integer(c.game.recommend_rate, 0, 10)},
      {"recommend_app_id", app_id(c.game.recommend_app_id)},
      {"recommend_icon", icon(c.game.recommend_icon)},
      {"banner_app_id", app_id(c.game.banner_app_id)},
      {"banner_icon", icon(c.game.banner_icon)},
      {"ad_show", integer(c.game.ad_show, 0, 1)},
      {"ad_unit", text_value(c.game.ad_unit)},
      {"welcome_gems", integer(c.game.welcome_gems, 0, 1000000)},
      {"cors_origin",
       [&](const std::string& v) {
         c.limits.cors_origins = SplitList(v);
         for (const auto& o : c.limits.cors_origins)
           if (o != "*" && o.find("://") == std::string::npos)
             return "'" + o + "' is not an origin (scheme://host[:port]) or *";
         return std::string();
       }},
      {"rate_limit", integer(c.limits.rate_per_second, 0, 1000000)},
      {"rate_burst", integer(c.limits.rate_burst, 1, 1000000)},
      {"max_body", integer(c.limits.max_body, 256, 8192)},
      {"leaderboard_max", integer(c.limits.leaderboard_max, 1, 1000)},
      {"name_block",
       [&](const std::string& v) {
         c.limits.name_block = SplitList(v);
         for (std::string& w : c.limits.name_block) {
           // Lower-cased once here, as Limits promises for name_block. tolower is undefined for
           // negative values, hence the cast to unsigned char first.
           for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
           if (!AllOf(w, "", 32)) return std::string("blocked words are letters and digits");
         }
         return std::string();
       }},
  };
  std::istringstream in(text);
  std::string line;
  std::map<std::string, int> seen;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    // The first '=' divides the line, so a value may hold more of them, as a database address with
    // "?sslmode=require" does. A '#' further along the line is part of the value too.
    const auto eq = t.find('=');
    const std::string where = "line " + std::to_string(number) + ": ";
    if (eq == std::string::npos) {
      error = where + "expected key = value";
      return std::nullopt;
    }
    const std::string key = Trim(t.substr(0, eq));
    const std::string value = Trim(t.substr(eq + 1));
    const auto it = keys.find(key);
    if (it == keys.end()) {
      error = where + "unknown key '" + key + "'";
      return std::nullopt;
    }
    if (seen.count(key)) {
      error = where + "'" + key + "' is already set on line " + std::to_string(seen[key]);
      return std::nullopt;
    }
    seen[key] = number;
    if (const std::string why = it->second(value); !why.empty()) {
      error = where + key + ": " + why;
      return std::nullopt;
    }
  }
  // Checked after the loop because the two keys may come in either order. The test is true when
  // exactly one of them is empty.
  if (c.start.tls_cert.empty() != c.start.tls_key.empty()) {
    error = "tls_cert and tls_key go together";
    return std::nullopt;
  }
  return c;
}

std::optional<Config> LoadConfig(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Made absolute first: the parent of a bare "service.conf" would be empty, and relative paths
  // would then stay relative.
  auto c = ParseConfig(text.str(), std::filesystem::absolute(file).parent_path(), error);
  if (!c) error = file.string() + ": " + error;
  return c;
}

}  // namespace svc
