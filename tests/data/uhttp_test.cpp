/*
 * Exercises a loader that brings in images and texts from the web, from a cache folder on disk or
 * from built-in resources, with a local test server as the web side. Tests mostly go through Load,
 * which starts Read and runs frames until the loader's tasks have gone, while listeners set up in
 * the fixture count completion and error events. Text arrives inside the completion event, but an
 * image is left as a handle in the loader's texture field. Request counts and files in the cache
 * folder show which source was used.
 */
#include "data/uhttp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "platform/image_codec.h"
#include "stage/c_event.h"
#include "stage/event_handler.h"
#include "stage/events.h"
#include "support/service_fixture.h"

namespace {

using rw::test::RecordedRequest;
using rw::test::TestReply;
namespace fs = std::filesystem;

// Fills w by h opaque pixels with one colour. The red value marks which picture was read: 200
// tells the first app.png from its replacement with 10.
std::string Png(int w, int h, std::uint8_t red) {
  rw::Image img;
  img.width = w;
  img.height = h;
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {red, 20, 30, 255});
  return rw::EncodePng(img);
}

class UHttpTest : public rw::test::ServiceTest {
 protected:
  UHttpTest() {
    loader = engine.CreateObject("loader")->AddBehaviour<UHttp>();
    loader->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE,
                             DataEventHandlerFunction(this, "done", [this](CEvent& e) {
                               ++completed;
                               if (const TxtEvent* t = e.data_as<TxtEvent>()) text = t->txt;
                             }));
    loader->addEventListener(UHttp::EVENT_HTTP_ERROR,
                             EventHandlerFunction(this, "error", [this] { ++errors; }));
    icons = server.url() + "/images/icon/";
  }

  // Starts a load and runs frames until the loader has no task left.
  void Load(const std::string& name, int type, bool check, const std::string& path) {
    loader->Read(name, type, check, false, path);
    ASSERT_TRUE(RunUntil([&] {
      // Covers web and cache reads of both kinds. A load running under another task name would not
      // be waited for, and the checks would come too early.
      for (const char* t : {"ReadWebImage", "ReadLocalImage", "GetWebTxt", "GetLocalTxt"})
        if (loader->HasTask(t)) return false;
      return true;
    }));
  }
  std::string CacheFile(const std::string& name) const {
    return dir.path + "/data/Resources/" + name;
  }
  const rw::Image* Texture() { return engine.textures().Get(loader->texture); }

  UHttp* loader = nullptr;
  std::string icons;
  int completed = 0;
  int errors = 0;
  std::string text;
};

TEST_F(UHttpTest, IconIsDownloadedOnceThenReadFromTheCache) {
  server.RouteText("/images/icon/app.png", Png(3, 2, 200), "image/png");
  Load("app.png", UHttp::image, true, icons);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(server.Count("/images/icon/app.png"), 1);
  ASSERT_NE(loader->texture, 0u);
  EXPECT_EQ(Texture()->width, 3);
  rw::Image cached;
  ASSERT_TRUE(rw::DecodeImage(rw::test::ReadFile(CacheFile("app.png")), cached));
  EXPECT_EQ(cached.width, 3);
  EXPECT_EQ(cached.rgba[0], 200);

  // The server's file changes; the cache still wins, without a request.
  server.RouteText("/images/icon/app.png", Png(5, 5, 10), "image/png");
  // Zeroed so that a handle found afterwards must come from the second load.
  loader->texture = 0;
  Load("app.png", UHttp::image, true, icons);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(server.Count("/images/icon/app.png"), 1);
  ASSERT_NE(loader->texture, 0u);
  EXPECT_EQ(Texture()->width, 3);
  EXPECT_EQ(Texture()->rgba[0], 200);
}

// The line end appears on the cache path only; the download gives the text as sent. The last read
// has a web address but also the check flag, so it finds the cached file and sends no request.
TEST_F(UHttpTest, CachedTextComesBackWithOneExtraLineEnd) {
  server.RouteText("/cfg/list.json", R"({"a":1})");
  Load("list.json", UHttp::json, false, server.url() + "/cfg/");
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(text, R"({"a":1})");
  Load("list.json", UHttp::json, false, "");
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(text, "{\"a\":1}\n");
  Load("list.json", UHttp::json, true, server.url() + "/cfg/");
  EXPECT_EQ(text, "{\"a\":1}\n");
  EXPECT_EQ(server.Count("/cfg/list.json"), 1);
}

// Refusal happens inside Read, so the error count is compared straight after the call, with no
// frame between. The limit is 128 characters: 129 are refused, 128 pass. The explicit length 6
// keeps the zero byte in one name; without it the string would end there and be the plain name x.
TEST_F(UHttpTest, NamesThatAreNotPlainAreRefusedWithoutTouchingFiles) {
  const std::vector<std::string> names = {"../x.png",
                                          "a/b.png",
                                          "a\\b.png",
                                          "",
                                          "..",
                                          "x..png",
                                          std::string("x\0.png", 6),
                                          "x\x01.png",
                                          "line\n.png",
                                          std::string(129, 'a')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const int before = errors;
    loader->Read(name, UHttp::image, true, false, icons);
    EXPECT_EQ(errors, before + 1);
    loader->Read(name, UHttp::json, false, false, "");
    EXPECT_EQ(errors, before + 2);
  }
  RunFrames(2);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(fs::exists(dir.path + "/data/Resources"));
  EXPECT_TRUE(UHttp::IsPlainFileName(std::string(128, 'a')));
  EXPECT_TRUE(UHttp::IsPlainFileName("icon_b.png"));
}

// A reply with status 200 whose body is no image must leave no file either. Cached images are used
// without asking the server again, so a bad one would keep coming back.
TEST_F(UHttpTest, FailedDownloadsEndInTheErrorEventAndCacheNothing) {
  struct Case {
    const char* name;
    TestReply reply;
    bool refuse;
  };
  const std::vector<Case> cases = {
      {"stalls past the time-out", TestReply{200, "", "image/png", true}, false},
      {"10 MiB", TestReply{200, std::string(10u << 20, 'x'), "image/png", false, true}, false},
      {"refuses connections", TestReply{}, true},
      {"not found", TestReply{404, "missing"}, false},
      {"not an image", TestReply{200, "<html>hello</html>", "image/png"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Route("/images/icon/bad.png", [&](const RecordedRequest&) { return c.reply; });
    const int before = errors;
    Load("bad.png", UHttp::image, true,
         c.refuse ? rw::test::RefusingUrl() + "/images/icon/" : icons);
    EXPECT_EQ(errors, before + 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(loader->texture, 0u);
    EXPECT_FALSE(fs::exists(CacheFile("bad.png")));
    server.ReleaseStalled();
  }
}

TEST_F(UHttpTest, MissingCacheFileIsAnError) {
  Load("absent.json", UHttp::json, false, "");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(completed, 0);
}

TEST_F(UHttpTest, UnwritableCacheEndsTheLoadWithoutAnEvent) {
  // A file where the cache folder should be.
  files->WriteDataFile("Resources", "not a folder");
  server.RouteText("/images/icon/app.png", Png(2, 2, 1), "image/png");
  Load("app.png", UHttp::image, true, icons);
  // Shows that the download took place, so the missing events belong to the storing step and not
  // to a load that never began.
  EXPECT_EQ(server.Count("/images/icon/app.png"), 1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(errors, 0);
}

TEST_F(UHttpTest, ReadsThatDoNothing) {
  loader->Read("app.png", UHttp::image, false, false, icons);
  loader->Read("app.png", 3, true, false, icons);
  loader->Read("app.png", 0, true, true, icons);
  RunFrames(3);
  EXPECT_EQ(completed + errors, 0);
  EXPECT_TRUE(server.requests().empty());
}

// Read is called without waiting because the event is raised before it returns. A missing image
// still counts as completed and sets texture to 0, so a listener has to look at the handle to
// learn whether there is a picture.
TEST_F(UHttpTest, BuiltInResourcesLoadAtOnceAndAMissingImageStillSucceeds) {
  fs::create_directories(dir.path + "/assets/resources");
  dir.Write("assets/resources/logo.png", Png(4, 1, 9));
  dir.Write("assets/resources/levels.json", "[1,2]");
  loader->Read("logo.png", UHttp::image, false, true, "");
  EXPECT_EQ(completed, 1);
  ASSERT_NE(loader->texture, 0u);
  EXPECT_EQ(Texture()->width, 4);
  loader->Read("nothing.png", UHttp::image, true, true, "");
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(loader->texture, 0u);
  loader->Read("levels.json", UHttp::json, false, true, "");
  EXPECT_EQ(completed, 3);
  EXPECT_EQ(text, "[1,2]");
}

// Mode 2 gives what follows the last slash, which is empty when the path ends in one. Mode 1 cuts
// at the last dot, so a.b.png becomes a.b and a name without a dot stays whole. Mode 3 gives an
// empty text.
TEST(UHttpNames, GetFileName) {
  EXPECT_EQ(UHttp::GetFileName("a/b/c.txt", 2), "c.txt");
  EXPECT_EQ(UHttp::GetFileName("c.txt", 2), "c.txt");
  EXPECT_EQ(UHttp::GetFileName("http://h/x/", 2), "");
  EXPECT_EQ(UHttp::GetFileName("c.txt", 1), "c");
  EXPECT_EQ(UHttp::GetFileName("a.b.png", 1), "a.b");
  EXPECT_EQ(UHttp::GetFileName("name", 1), "name");
  EXPECT_EQ(UHttp::GetFileName("c.txt", 3), "");
}

// With an empty path the address is built from ImageServiceHost, ImagesFilePath and the name, here
// /img/d.png on the test server.
TEST_F(UHttpTest, DefaultWebAddressesAndCacheFolder) {
  GameData::ImageServiceHost = server.url() + "/";
  GameData::ImagesFilePath = "img/";
  server.RouteText("/img/d.png", Png(1, 1, 1), "image/png");
  Load("d.png", UHttp::image, true, "");
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(UHttp::GetLocalDataPath(), dir.path + "/data/Resources/");
}

}  // namespace
