#pragma once
// The operator's configuration file: one "key = value" a line, "#" starts
// a comment line. The keys of GameSettings and Limits are read again when
// the file changes; the keys of StartSettings only at start.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace svc {

// What the configuration request hands out, and what first contact grants.
struct GameSettings {
  int app_id = 25;
  int update_version = 0;   // "updateVer"; 0: every request gets the full reply
  int config_version = 1;   // "CongfigVersion"
  int update_interval = 1;  // "Submit_Cha"
  std::string rate_app_id;  // "iosid"; empty: no rate prompt
  int show_buttons = 0;     // "InAdShow"
  int recommend_rate = 0;   // "TuiRate", in tenths
  std::string recommend_app_id;
  std::string recommend_icon;
  std::string banner_app_id;
  std::string banner_icon;
  int ad_show = 0;  // "IAd_Show"
  std::string ad_unit;
  int welcome_gems = 0;  // granted once to an install the service has never seen
  bool operator==(const GameSettings&) const = default;
};

struct Limits {
  std::vector<std::string> cors_origins;  // "*" or exact origins
  int rate_per_second = 20;               // per client address; 0 = no limit
  int rate_burst = 40;
  int max_body = 8192;  // bytes of a request body
  int leaderboard_max = 100;
  // Display names holding one of these words (lower case) are refused.
  std::vector<std::string> name_block;
  // Runs (verifier.h): whether the board takes only scores verified by
  // replay; the checks made before any replay.
  int verified_only = 1;
  int score_ceiling = 1000000;
  int max_run_steps = 72000;
  int max_points_per_step = 20;  // a run of N steps scores at most N times this
  int max_run_bytes = 65536;
  bool operator==(const Limits&) const = default;
};

struct StartSettings {
  std::string listen = "127.0.0.1";
  int port = 8081;
  std::string database;  // connection string; empty: ropewick-service.sqlite here
  std::string tls_cert;
  std::string tls_key;
  std::string icons;                // folder of the app icons (<name>.png)
  std::string id_salt;              // mixed into every stored device-id hash
  int threads = 64;                 // for the work that may block (store, files)
  int max_connections = 20000;      // open at once, in all
  int max_per_address = 256;        // from one client address
  int header_timeout = 10;          // seconds for a request's headers, from its first byte
  int body_timeout = 10;            // seconds for its body, and for the client to take the reply
  int idle_timeout = 60;            // seconds an idle keep-alive connection stays open
  std::string access_log = "text";  // "off", "text" or "json" (lines on standard output)
  int verify_workers = 2;           // replays at once (threads)
  // The configuration names verify_program, which replays no longer need
  // (the service links the game's simulation): the key is read and ignored.
  bool verify_program_named = false;
  bool operator==(const StartSettings&) const = default;
};

struct Config {
  StartSettings start;
  GameSettings game;
  Limits limits;
};

// Parses a configuration text; relative paths are taken from `base_dir`.
// On a fault, returns nothing and sets `error` to "line N: reason".
std::optional<Config> ParseConfig(const std::string& text, const std::filesystem::path& base_dir,
                                  std::string& error);
// Reads and parses a file; errors name the file.
std::optional<Config> LoadConfig(const std::filesystem::path& file, std::string& error);

// A name of an app or an icon as it may travel to the game: the game makes
// file names and store addresses of them.
bool IsSafeIconName(const std::string& name);
bool IsSafeAppId(const std::string& id);

}  // namespace svc
