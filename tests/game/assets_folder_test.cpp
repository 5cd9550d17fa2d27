// The assets folder: every file in it loads, and a broken copy of it
// (--assets DIR) stops start-up with exit code 2 and a message that names
// the file and the problem.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/asset_manifest.h"
#include "platform/assets.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The game runs headless on copies of the assets folder: untouched, rewritten in another spelling,
// or with one file damaged. The outcome is read from the exit code, the error output and, for the
// respelled copy, the report and last picture. Copies and data folders live in temporary folders,
// so the edits do not reach the original assets and no run shares preferences with another.
// ReadJson accepts comments and throws on text that is not JSON.
Json ReadJson(const fs::path& file) {
  return Json::parse(ReadFile(file.string()), nullptr, true, /*ignore_comments=*/true);
}

// Comments in the file are lost, as the parsed value does not hold them. The temporary stream
// closes at the end of the statement, so the file is complete before the game starts.
void WriteJson(const fs::path& file, const Json& json) {
  std::ofstream(file) << json.dump(1);
}

// A copy of the built-in assets folder inside dir.
std::string CopyAssets(const TempDir& dir) {
  const fs::path to = fs::path(dir.path) / "assets";
  fs::copy(ROPEWICK_ASSETS_DIR, to, fs::copy_options::recursive);
  return to.string();
}

// The same with the build's manifest of the files beside it, which
// vouches for every shipped file.
std::string CopyAssetsWithManifest(const TempDir& dir) {
  const std::string to = CopyAssets(dir);
  fs::copy_file(ROPEWICK_BUILT_IN_ASSETS_DIR ".manifest", to + ".manifest");
  return to;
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
  // While s is empty the next member or item is the first; if it is still empty after the loop,
  // the object or array was empty.
  std::string s;
  switch (j.type()) {
    case Json::value_t::object:
      for (auto it = j.begin(); it != j.end(); ++it)
        s += std::string(s.empty() ? "{" : ",") + "\r\n" + quote(it.key()) +
             ": null, /* again */ " + quote(it.key()) + " : " + Respelled(it.value());
      return s.empty() ? "{}" : s + "\r\n}";
    case Json::value_t::array:
      // The // comment must end with a line break, or it would swallow the first item.
      for (const Json& item : j)
        s += std::string(s.empty() ? "[ // items\r\n" : ", ") + Respelled(item);
      return s.empty() ? "[]" : s + "]";
    case Json::value_t::string:
      return quote(j.get<std::string>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      // An integer 12 is written 12.0E+0: the same value, but a parser reads it as a
      // floating-point number, so the game must take whole numbers in that form. Numbers that
      // already have a fraction go to the default case unchanged.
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
  TempDir first, second, third;
  const std::string shipped = play(ROPEWICK_ASSETS_DIR, first);
  EXPECT_TRUE(shipped == play(assets, second)) << "the game read the respelled files otherwise";
  // The built-in folder, whose files the build's manifest vouches for, so
  // that their parsing and checks wait for their first use: the same play.
  EXPECT_TRUE(shipped == play(ROPEWICK_BUILT_IN_ASSETS_DIR, third))
      << "the files whose checks waited played otherwise";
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
      // The controller makes the pages by these names.
      {"pages/high_page.json", json_edit([](Json& j) { j["name"] = "TopPage"; }),
       "must be \"HighPage\""},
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
  // An edited file is checked at start whether or not the build's manifest
  // vouched for the file as shipped.
  for (const bool manifest : {false, true}) {
    for (const Case& c : cases) {
      TempDir dir;
      const std::string assets = manifest ? CopyAssetsWithManifest(dir) : CopyAssets(dir);
      const fs::path file = fs::path(assets) / c.file;
      c.edit(file);
      const GameRun run = RunGame(
          {"--headless", "--frames", "5", "--assets", assets, "--data-dir", dir.path + "/d"});
      const std::string what = std::string(c.file) + (manifest ? " (manifest)" : "") + ": ";
      EXPECT_EQ(run.exit_code, 2) << what << run.err;
      EXPECT_NE(run.err.find(file.string()), std::string::npos) << what << run.err;
      EXPECT_NE(run.err.find(c.problem), std::string::npos) << what << run.err;
    }
  }
}

// --write-asset-manifest checks every file, and writes the manifest only
// when all pass; a folder with the manifest it wrote then starts without
// a warning.
TEST(AssetsFolderTest, TheManifestIsWrittenOnlyWhenEveryFilePasses) {
  TempDir dir;
  const std::string assets = CopyAssets(dir);
  GameRun run = RunGame({"--write-asset-manifest", assets + ".manifest", "--assets", assets,
                         "--data-dir", dir.path + "/d"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string manifest = ReadFile(assets + ".manifest");
  EXPECT_EQ(manifest.rfind("ropewick asset manifest 1\nbuild ropewick ", 0), 0u) << manifest;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "fonts")
      continue;
    const std::string file = fs::relative(entry.path(), assets).string();
    EXPECT_NE(manifest.find(rw::AssetManifestLine(file, ReadFile(entry.path().string()))),
              std::string::npos)
        << file;
    ++files;
  }
  EXPECT_GE(files, 24 + 4);
  run = RunGame({"--headless", "--frames", "5", "--assets", assets, "--data-dir", dir.path + "/d"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.find("manifest"), std::string::npos) << run.err;

  std::ofstream(assets + "/windows/popup.json", std::ios::binary | std::ios::app) << ",";
  run = RunGame({"--write-asset-manifest", dir.path + "/again", "--assets", assets, "--data-dir",
                 dir.path + "/d"});
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_NE(run.err.find(assets + "/windows/popup.json: not valid JSON"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(dir.path + "/again"));
  fs::copy_file(ROPEWICK_ASSETS_DIR "/windows/popup.json", assets + "/windows/popup.json",
                fs::copy_options::overwrite_existing);
  run = RunGame({"--write-asset-manifest", dir.path + "/no/such/folder/m", "--assets", assets,
                 "--data-dir", dir.path + "/d"});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write '" + dir.path + "/no/such/folder/m'"), std::string::npos)
      << run.err;
}

// The manifest's lines with the one of file replaced by the hash of its
// bytes now: a manifest that vouches for a file the build never checked.
void VouchFor(const std::string& assets, const std::string& file) {
  std::istringstream lines(ReadFile(assets + ".manifest"));
  std::string text;
  for (std::string line; std::getline(lines, line);)
    if (line.size() < 17 || line.substr(17) != file) text += line + "\n";
  text += rw::AssetManifestLine(file, ReadFile(assets + "/" + file));
  std::ofstream(assets + ".manifest", std::ios::binary | std::ios::trunc) << text;
}

// A manifest that lies about a broken file moves its message and exit code
// from start-up to the file's first use: the menu runs, the play page stops
// the game as the broken file would have at start.
TEST(AssetsFolderTest, AManifestThatLiesOnlyDelaysTheBrokenFilesExit) {
  struct Case {
    const char* file;
    const char* text;
    const char* problem;
  } cases[] = {
      {"segments/field07.json", "{\"name\": \"Fi", "not valid JSON"},
      {"segments/field23.json", "{\"name\": \"Field23\", \"areas\": [\"nowhere\"]}",
       "no child named 'nowhere'"},
      {"pages/main_page.json", "{\"name\": \"MainPage\", \"fields\": []}", "at least one segment"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string assets = CopyAssetsWithManifest(dir);
    std::ofstream(assets + "/" + c.file, std::ios::binary | std::ios::trunc) << c.text;
    VouchFor(assets, c.file);
    const GameRun menu = RunGame(
        {"--headless", "--frames", "30", "--assets", assets, "--data-dir", dir.path + "/d"});
    EXPECT_EQ(menu.exit_code, 0) << c.file << ": " << menu.err;
    const GameRun play =
        RunGame({"--headless", "--frames", "300", "--input", dir.Write("play.txt", PlayScript()),
                 "--assets", assets, "--data-dir", dir.path + "/d"});
    EXPECT_EQ(play.exit_code, 2) << c.file << ": " << play.err;
    EXPECT_NE(play.err.find(assets + "/" + c.file), std::string::npos)
        << c.file << ": " << play.err;
    EXPECT_NE(play.err.find(c.problem), std::string::npos) << c.file << ": " << play.err;
  }
}

// A manifest that is broken, or none of this build's for these files and
// images, vouches for nothing: a warning says so and every file is checked
// at start, as without one.
TEST(AssetsFolderTest, AManifestOfNoUseIsAWarningAndEveryFileIsCheckedAtStart) {
  using Edit = std::function<void(const std::string& assets)>;
  const auto rewrite = [](std::function<std::string(std::string)> change) -> Edit {
    return [change](const std::string& assets) {
      const std::string text = change(ReadFile(assets + ".manifest"));
      std::ofstream(assets + ".manifest", std::ios::binary | std::ios::trunc) << text;
    };
  };
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    Edit edit;
    const char* why;
  } cases[] = {
      {"not a manifest", rewrite([](std::string) { return std::string("\x89PNG\r\n"); }),
       "not an asset manifest"},
      {"another build", rewrite([&](std::string t) { return replace(t, "build ", "build x"); }),
       "made by another build or for other images"},
      {"an image more in the folder",
       [](const std::string& assets) {
         fs::copy_file(assets + "/images/head.png", assets + "/images/head_spare.png");
       },
       "made by another build or for other images"},
      {"a line cut short", rewrite([](std::string t) { return t.substr(0, t.size() - 1); }),
       "does not end"},
      {"a hash that is no hash",
       rewrite([&](std::string t) { return replace(t, " segments/", "X segments/"); }),
       "is not \"<hash> <file>\""},
      {"a file outside the folder",
       rewrite([&](std::string t) { return t + "0123456789abcdef ../../etc/passwd\n"; }),
       "is not \"<hash> <file>\""},
      {"a file listed twice",
       rewrite([](std::string t) { return t + t.substr(t.rfind('\n', t.size() - 2) + 1); }),
       "lists a file again"},
      {"a folder",
       [](const std::string& assets) {
         fs::remove(assets + ".manifest");
         fs::create_directory(assets + ".manifest");
       },
       "is a folder"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string assets = CopyAssetsWithManifest(dir);
    // A broken file the manifest vouches for: refused at start all the same
    // once the manifest is of no use.
    const std::string broken = assets + "/segments/field07.json";
    std::ofstream(broken, std::ios::binary | std::ios::app) << "]";
    VouchFor(assets, "segments/field07.json");
    c.edit(assets);
    const GameRun run =
        RunGame({"--headless", "--frames", "5", "--assets", assets, "--data-dir", dir.path + "/d"});
    EXPECT_EQ(run.exit_code, 2) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(broken + ": not valid JSON"), std::string::npos)
        << c.what << ": " << run.err;
    EXPECT_NE(run.err.find("[warning] assets: '" + assets + ".manifest' is no manifest"),
              std::string::npos)
        << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << c.what << ": " << run.err;
  }
}

}  // namespace
}  // namespace rw::test
