// The icon cache folder on storage that refuses writes: a read-only file
// system and a full one (each a real tmpfs mounted over the cache folder,
// so the writes fail with EROFS and ENOSPC as on a device). A download
// that cannot be cached ends without either event, leaves no file (whole
// or partial) in the cache, and the next load downloads again instead of
// reading a broken cache. Needs the right to mount (root); skipped without.

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/uhttp.h"
#include "platform/image_codec.h"
#include "stage/c_event.h"
#include "stage/event_handler.h"
#include "support/service_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class Storage { ReadOnly, Full };

// A small tmpfs over `path`, read-only or filled to the last block;
// unmounted again on destruction.
class TinyMount {
 public:
  TinyMount(const std::string& path, Storage storage) : path_(path) {
    fs::create_directories(path);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted_) {
      error_ = std::strerror(errno);
      return;
    }
    if (storage == Storage::Full) {
      std::ofstream filler(path + "/filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
             filler.flush()) {
      }
    } else {
      mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    }
  }
  ~TinyMount() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string error_;
};

class CacheFaultsTest : public rw::test::ServiceTest {
 protected:
  CacheFaultsTest() {
    loader = engine.CreateObject("loader")->AddBehaviour<UHttp>();
    loader->addEventListener(
        UHttp::EVENT_HTTP_LOCDCOMPLTE,
        DataEventHandlerFunction(this, "done", [this](CEvent&) { ++completed; }));
    loader->addEventListener(UHttp::EVENT_HTTP_ERROR,
                             EventHandlerFunction(this, "error", [this] { ++errors; }));
    rw::Image img;
    img.width = img.height = 4;
    img.rgba.assign(4 * 4 * 4, 200);
    server.RouteText("/icons/app.png", rw::EncodePng(img), "image/png");
    server.RouteText("/texts/config.json", std::string(20000, 'j'), "text/plain");
  }

  // Starts a load and runs frames until the loader has no task left;
  // returns the frames that ran.
  int Load(const std::string& name, int type, const std::string& path) {
    loader->Read(name, type, true, false, path);
    int frames = 0;
    EXPECT_TRUE(RunUntil([&] {
      ++frames;
      for (const char* t : {"ReadWebImage", "ReadLocalImage", "GetWebTxt", "GetLocalTxt"})
        if (loader->HasTask(t)) return false;
      return true;
    }));
    return frames;
  }
  // Files in the cache folder besides the filler.
  std::vector<std::string> Cached() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cache, ec))
      if (e.path().filename() != "filler") names.push_back(e.path().filename().string());
    return names;
  }

  std::string cache = dir.path + "/data/Resources";
  UHttp* loader = nullptr;
  int completed = 0;
  int errors = 0;
};

TEST_F(CacheFaultsTest, DownloadsThatCannotBeCachedEndWithoutAnEventAndLeaveNoFile) {
  struct Case {
    const char* name;
    Storage storage;
    const char* file;
    int type;
    const char* route;
  };
  const std::vector<Case> cases = {
      {"image, read-only storage", Storage::ReadOnly, "app.png", UHttp::image, "/icons/"},
      {"image, full storage", Storage::Full, "app.png", UHttp::image, "/icons/"},
      {"text, read-only storage", Storage::ReadOnly, "config.json", UHttp::json, "/texts/"},
      {"text, full storage", Storage::Full, "config.json", UHttp::json, "/texts/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TinyMount storage(cache, c.storage);
    if (!storage.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << storage.error();
    const std::string path = server.url() + c.route;
    const std::string route = std::string(c.route) + c.file;
    const int requests = server.Count(route);
    for (int attempt = 1; attempt <= 2; ++attempt) {
      log.clear();
      EXPECT_GT(Load(c.file, c.type, path), 1);
      EXPECT_EQ(server.Count(route), requests + attempt) << "a broken cache was read";
      EXPECT_EQ(completed, 0);
      EXPECT_EQ(errors, 0);
      EXPECT_EQ(Cached(), std::vector<std::string>{});
      EXPECT_TRUE(LogContains("cannot write")) << "the load failed for another reason";
    }
  }
}

}  // namespace
