// The assets folder: every file in it loads, and a broken copy of it
// (--assets DIR) stops start-up with exit code 2 and a message that names
// the file and the problem.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json ReadJson(const fs::path& file) {
  return Json::parse(ReadFile(file.string()), nullptr, true, /*ignore_comments=*/true);
}

void WriteJson(const fs::path& file, const Json& json) {
  std::ofstream(file) << json.dump(1);
}

// A copy of the built-in assets folder inside dir.
std::string CopyAssets(const TempDir& dir) {
  const fs::path to = fs::path(dir.path) / "assets";
  fs::copy(ROPEWICK_ASSETS_DIR, to, fs::copy_options::recursive);
  return to.string();
}

TEST(AssetsFolderTest, EveryFileParsesAndACopyOfTheFolderStarts) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ROPEWICK_ASSETS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    EXPECT_NO_THROW(ParseAsset(entry.path().string(), ReadFile(entry.path().string())))
        << entry.path();
    ++files;
  }
  EXPECT_GE(files, 24 + 4);  // the segments and the pages at least

  TempDir dir;
  const GameRun run = RunGame({"--headless", "--frames", "30", "--assets", CopyAssets(dir),
                               "--data-dir", dir.path + "/data"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

// The same document in another spelling: every letter of a string or key
// as a \u escape, each key given a null first that the real value then
// repeats over, comments between the tokens, integers with a fraction and
// an exponent, CRLF line ends, and a byte order mark.
std::string Respelled(const Json& j) {
  const auto quote = [](const std::string& text) {
    std::string s = "\"";
    for (const char c : text) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      s += letter || c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20
               ? std::string(escape)
               : std::string(1, c);
    }
    return s + "\"";
  };
  std::string s;
  switch (j.type()) {
    case Json::value_t::object:
      for (auto it = j.begin(); it != j.end(); ++it)
        s += std::string(s.empty() ? "{" : ",") + "\r\n" + quote(it.key()) +
             ": null, /* again */ " + quote(it.key()) + " : " + Respelled(it.value());
      return s.empty() ? "{}" : s + "\r\n}";
    case Json::value_t::array:
      for (const Json& item : j)
        s += std::string(s.empty() ? "[ // items\r\n" : ", ") + Respelled(item);
      return s.empty() ? "[]" : s + "]";
    case Json::value_t::string:
      return quote(j.get<std::string>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return j.dump() + ".0E+0";
    default:
      return j.dump();
  }
}

TEST(AssetsFolderTest, EveryFileSpelledAnotherWayPlaysTheSame) {
  // One run of the game on a folder, its report and its last picture.
  const auto play = [](const std::string& assets, const TempDir& dir) {
    const std::string shot = dir.path + "/last.png";
    const GameRun run =
        RunGame({"--headless", "--frames", "300", "--seed", "7", "--input",
                 dir.Write("play.txt", PlayScript()), "--assets", assets, "--data-dir",
                 dir.path + "/data", "--report", "--screenshot", shot});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out + ReadFile(shot);
  };
  TempDir dir;
  const std::string assets = CopyAssets(dir);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (entry.path().extension() != ".json") continue;
    const std::string text =
        "\xEF\xBB\xBF// spelled another way\r\n" + Respelled(ReadJson(entry.path()));
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    ++files;
  }
  EXPECT_GE(files, 24 + 4);
  TempDir first, second;
  EXPECT_TRUE(play(ROPEWICK_ASSETS_DIR, first) == play(assets, second))
      << "the game read the respelled files otherwise";
}

// A segment more is its own file and a line of the list: the generator
// writes that file and leaves the others untouched, and the game plays with
// it. The shipped segments are the generator's output as they stand.
TEST(AssetsFolderTest, ASegmentAddedToTheListIsWrittenAloneAndPlayed) {
  TempDir dir;
  const std::string assets = CopyAssets(dir);
  const fs::path segments = fs::path(assets) / "segments";
  const fs::path page = fs::path(assets) / "pages" / "main_page.json";
  const std::string generator = std::string(ROPEWICK_SOURCE_DIR) + "/tools/make_segments.py";
  // Old times on every file: one that is written again gets a new one.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::vector<fs::path> shipped;
  for (const auto& entry : fs::directory_iterator(segments)) {
    fs::last_write_time(entry.path(), old_time);
    shipped.push_back(entry.path());
  }
  ASSERT_FALSE(shipped.empty());

  GameRun run = RunProgram("/usr/bin/python3", {generator, "--assets", assets});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "") << "the shipped segments are not what the generator writes";

  Json list = ReadJson(page);
  const std::string added = "segments/field" + std::to_string(list["fields"].size()) + ".json";
  list["fields"].push_back(added);
  WriteJson(page, list);
  run = RunProgram("/usr/bin/python3", {generator, "--assets", assets});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "make_segments: wrote " + added + "\n");
  ASSERT_TRUE(fs::exists(fs::path(assets) / added));
  for (const fs::path& file : shipped) {
    EXPECT_EQ(fs::last_write_time(file), old_time) << file << " was written again";
    EXPECT_EQ(ReadFile(file.string()),
              ReadFile((fs::path(ROPEWICK_ASSETS_DIR) / "segments" / file.filename()).string()))
        << file;
  }

  run = RunGame(
      {"--headless", "--frames", "30", "--assets", assets, "--data-dir", dir.path + "/data"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST(AssetsFolderTest, ABrokenFileStopsStartUpNamingTheFileAndTheProblem) {
  using Edit = std::function<void(const fs::path& file)>;
  auto json_edit = [](std::function<void(Json&)> change) -> Edit {
    return [change](const fs::path& file) {
      Json j = ReadJson(file);
      change(j);
      WriteJson(file, j);
    };
  };
  struct Case {
    const char* file;
    Edit edit;
    const char* problem;
  } cases[] = {
      {"pages/main_page.json", [](const fs::path& f) { fs::remove(f); }, "cannot be read"},
      {"segments/field07.json", [](const fs::path& f) { std::ofstream(f) << "{\"name\": \"Fi"; },
       "not valid JSON"},
      {"segments/field08.json",
       [](const fs::path& f) { std::ofstream(f) << "{\"name\": \"Field08\xC0\xAF\"}"; },
       "not valid JSON"},
      {"segments/field11.json", json_edit([](Json& j) { j["areas"].push_back("nowhere"); }),
       "no child named 'nowhere'"},
      {"segments/field15.json", json_edit([](Json& j) {
         j["children"].back()["collider"] = {{"box", {0, 10}}};
       }),
       "box sizes must be positive"},
      {"segments/field20.json", json_edit([](Json& j) {
         j["children"].back()["collider"] = {{"polygon", {{0, 0}, {1, 1}}}};
       }),
       "at least 3 points"},
      {"segments/field23.json",
       json_edit([](Json& j) { j["children"].back()["sprite"]["texture"] = "no_such_image"; }),
       "no texture named 'no_such_image'"},
      {"pages/main_page.json", json_edit([](Json& j) { j["fields"] = Json::array(); }),
       "at least one segment"},
      // The number of segments is the length of the list, said nowhere else.
      {"pages/main_page.json", json_edit([](Json& j) { j["max_field"] = 24; }),
       "is the length of \"fields\""},
      {"pages/menu_page.json", json_edit([](Json& j) { j["Human_link"] = "Nobody"; }),
       "no template named 'Nobody'"},
      {"pages/over_page.json", json_edit([](Json& j) { j["children"][0]["position"] = "left"; }),
       "expected [x, y]"},
      {"play/game_score.json", json_edit([](Json& j) { j["row"] = 6; }), "expected an object"},
      {"windows/pausewin.json",
       json_edit([](Json& j) { j["children"][0]["sprite"]["color"] = "#zz0000"; }),
       "bad hex digit"},
      {"windows/popup.json", [](const fs::path& f) { std::ofstream(f) << "[1, 2]"; },
       "one JSON object"},
      {"banner.json", json_edit([](Json& j) { j["children"][0].erase("button_box"); }),
       "needs a collider"},
      // Bounds on a file: nesting, size, and a folder where a file should be.
      {"segments/field03.json",
       [](const fs::path& f) {
         std::string deep = "{\"name\": \"Field03\", \"children\": [";
         for (int i = 0; i < 30000; ++i) deep += "{\"children\": [";
         for (int i = 0; i < 30000; ++i) deep += "]}";
         std::ofstream(f) << deep << "]}";
       },
       "nests deeper than 128 levels"},
      {"segments/field05.json", [](const fs::path& f) { fs::resize_file(f, (16u << 20) + 1); },
       "is larger than 16 MiB"},
      {"segments/field09.json",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       "is a folder"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string assets = CopyAssets(dir);
    const fs::path file = fs::path(assets) / c.file;
    c.edit(file);
    const GameRun run =
        RunGame({"--headless", "--frames", "5", "--assets", assets, "--data-dir", dir.path + "/d"});
    EXPECT_EQ(run.exit_code, 2) << c.file << ": " << run.err;
    EXPECT_NE(run.err.find(file.string()), std::string::npos) << c.file << ": " << run.err;
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.file << ": " << run.err;
  }
}

}  // namespace
}  // namespace rw::test
