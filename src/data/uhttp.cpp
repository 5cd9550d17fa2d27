#include "data/uhttp.h"

#include <memory>
#include <string_view>
#include <utility>

#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/static_defaults.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/image_codec.h"
#include "platform/services.h"
#include "stage/events.h"

// Read(FileName, Type, check, isResources, Path):
//   isResources          image -> ReadResourcesImage, json -> ReadResourcesJSON
//   check                cached ? read the cache : fetch from the web (and cache)
//   !check, json         Path set ? GetWebTxt : GetLocalTxt
//   !check, image        nothing
//   any other Type       nothing

const char* const UHttp::EVENT_HTTP_LOCDCOMPLTE = "http_locd_comleted";
const char* const UHttp::EVENT_HTTP_ERROR = "http_locd_error";
int UHttp::image = 1;
int UHttp::json = 2;

const rw::StaticDefaults kUHttpStartValues(UHttp::image, UHttp::json);

namespace {

constexpr const char* kCacheFolder = "Resources";
constexpr std::size_t kMaxFileName = 128;
// An icon shows at a few dozen pixels: a larger picture is scaled down once,
// when it arrives, and kept small in the cache.
constexpr int kIconSide = 256;

rw::FileStore* Files() {
  return rw::GetServices().files;
}

// The transfer succeeded: no error and complete.
bool Succeeded(const rw::HttpTransfer& t) {
  return t.error().empty() && t.progress() >= 1.0f;
}

// "file://" + path, with each path segment percent-encoded.
std::string FileUrl(const std::string& path) {
  std::string out = "file://";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    out += rw::PercentEncode(path.substr(start, end - start));
    if (end < path.size()) out.push_back('/');
    start = end + 1;
  }
  return out;
}

std::string CacheRelative(const std::string& fileName) {
  return std::string(kCacheFolder) + "/" + fileName;
}

// A downloaded or cached icon, decoded and scaled where the transfers run
// (a large picture takes a good part of a second), not in a frame.
struct Icon {
  rw::Image picture;
  std::string png;  // the picture as the cache keeps it, when asked for
  bool decoded = false;
  rw::HttpTransferRef done;  // finished once the work has run
};

std::shared_ptr<Icon> DecodeIcon(rw::HttpClient& http, const rw::HttpTransferRef& bytes,
                                 bool encode) {
  auto icon = std::make_shared<Icon>();
  // A file cached before icons were kept small is scaled as a download is.
  icon->done = http.Offload([icon, bytes, encode] {
    icon->decoded = rw::DecodeImage(bytes->text(), icon->picture);
    if (!icon->decoded) return;
    icon->picture = rw::FitWithin(icon->picture, kIconSide);
    if (encode) icon->png = rw::EncodePng(icon->picture);
  });
  return icon;
}

// Replaces the whole file at once, so a reader never sees half of it.
bool WriteCacheFile(const std::string& fileName, std::string_view bytes) {
  rw::FileStore* files = Files();
  if (!files || !UHttp::IsPlainFileName(fileName) || !files->EnsureDataFolder(kCacheFolder))
    return false;
  return files->WriteDataFile(CacheRelative(fileName), bytes);
}

}  // namespace

void UHttp::ResetStatics() {
  kUHttpStartValues.Restore();
}

UHttp* UHttp::LoadIcon(rw::GameObject* owner, const std::string& link, const std::string& icon,
                       EventHandlerFunction completed, EventHandlerFunction failed) {
  rw::GameObject* loader = owner->engine().Instantiate(link, owner);
  UHttp* http = loader ? loader->GetBehaviour<UHttp>() : nullptr;
  if (!http) return nullptr;
  http->addEventListener(EVENT_HTTP_LOCDCOMPLTE, std::move(completed));
  http->addEventListener(EVENT_HTTP_ERROR, std::move(failed));
  http->Read(icon + ".png", image, true, false, GameData::ImageServiceHost + GameData::image_Path);
  return http;
}

bool UHttp::IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxFileName || name == "." || name == "..") return false;
  if (name.find("..") != std::string::npos) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

void UHttp::Read(const std::string& FileName, int Type, bool check, bool isResources,
                 const std::string& Path) {
  if (Type != image && Type != json) return;
  if (isResources) {
    if (Type == image)
      ReadResourcesImage(FileName);
    else
      ReadResourcesJSON(FileName);
    return;
  }
  if (!check && Type == image) return;
  // The name the file is cached under: FileName, or the URL's last segment
  // for a text fetched without looking at the cache first.
  const bool web_only = !check && !Path.empty();
  const std::string cache_name = web_only ? GetFileName(WebUrl(Path, FileName, Type), 2) : FileName;
  if (!IsPlainFileName(cache_name)) {
    dispatch(EVENT_HTTP_ERROR);
    return;
  }
  if (web_only) {
    StartTask("GetWebTxt", GetWebTxt(Path, FileName));
  } else if (!check) {
    StartTask("GetLocalTxt", GetLocalTxt(FileName));
  } else if (Type == image) {
    if (CheckLocalFile(FileName))
      StartTask("ReadLocalImage", ReadLocalImage(FileName));
    else
      StartTask("ReadWebImage", ReadWebImage(Path, FileName));
  } else {
    if (CheckLocalFile(FileName))
      StartTask("GetLocalTxt", GetLocalTxt(FileName));
    else
      StartTask("GetWebTxt", GetWebTxt(Path, FileName));
  }
}

bool UHttp::CheckLocalFile(const std::string& fileName) {
  rw::FileStore* files = Files();
  if (!files || !IsPlainFileName(fileName)) return false;
  bool existed = false;
  files->EnsureDataFolder(kCacheFolder, &existed);
  return existed && files->DataFileExists(CacheRelative(fileName));
}

std::string UHttp::WebUrl(const std::string& Path, const std::string& FileName, int Type) const {
  if (!Path.empty()) return Path + FileName;
  if (FileName.find("http") == std::string::npos) {
    if (Type == image) return GameData::ImageServiceHost + GameData::ImagesFilePath + FileName;
    return GameData::TxtServiceHost + GameData::ConfigFilePath + FileName;
  }
  return FileName;
}

rw::Task UHttp::ReadWebImage(std::string Path, std::string FileName) {
  return Download(WebUrl(Path, FileName, image), FileName, rw::HttpBody::Image, true);
}

rw::Task UHttp::ReadLocalImage(std::string fileName) {
  return Download({}, fileName, rw::HttpBody::Image, Files() && IsPlainFileName(fileName));
}

rw::Task UHttp::GetWebTxt(std::string Path, std::string FileName) {
  std::string url = WebUrl(Path, FileName, json);
  std::string cache_name = GetFileName(url, 2);
  const bool plain = IsPlainFileName(cache_name);
  return Download(std::move(url), std::move(cache_name), rw::HttpBody::Text, plain);
}

rw::Task UHttp::GetLocalTxt(std::string fileName) {
  return Download({}, fileName, rw::HttpBody::Text, Files() && IsPlainFileName(fileName));
}

rw::Task UHttp::Download(std::string url, std::string name, rw::HttpBody body, bool usable) {
  rw::HttpClient* http = rw::GetServices().http;
  if (!http || !usable) {
    dispatch(EVENT_HTTP_ERROR);
    co_return;
  }
  const bool from_web = !url.empty();
  if (!from_web) {
    Files()->EnsureDataFolder(kCacheFolder);
    url = FileUrl(GetLocalDataPath() + name);
  }
  const rw::HttpTransferRef t = http->Get(url, body);
  co_await rw::TransferDone(t);
  if (!Succeeded(*t)) {
    dispatch(EVENT_HTTP_ERROR);
    co_return;
  }
  if (body == rw::HttpBody::Text) {
    if (from_web && !SaveTxtToLocal(name, t->text())) {
      rw::LogWarning("cache", "cannot write " + name + " to the cache folder");
      co_return;
    }
    dispatch(EVENT_HTTP_LOCDCOMPLTE, TxtEvent(t->text()));
    co_return;
  }
  const std::shared_ptr<Icon> icon = DecodeIcon(*http, t, from_web);
  co_await rw::TransferDone(icon->done);
  if (!icon->decoded) {
    dispatch(EVENT_HTTP_ERROR);
    co_return;
  }
  if (from_web && !SaveImageToLocal(name, icon->png)) {
    rw::LogWarning("cache", "cannot write " + name + " to the cache folder");
    co_return;
  }
  texture = rw::Engine::Current().textures().Add(std::move(icon->picture), name);
  dispatch(EVENT_HTTP_LOCDCOMPLTE);
}

void UHttp::ReadResourcesImage(const std::string& Url) {
  texture = 0;
  rw::FileStore* files = Files();
  const std::string name = GetFileName(Url, 1);
  if (files && IsPlainFileName(name)) {
    rw::Image picture;
    const auto bytes = files->ReadAsset("resources/" + name + ".png");
    if (bytes && rw::DecodeImage(*bytes, picture))
      texture = rw::Engine::Current().textures().Add(std::move(picture), name);
  }
  // A missing built-in image still counts as loaded; the owner shows an empty texture.
  dispatch(EVENT_HTTP_LOCDCOMPLTE);
}

void UHttp::ReadResourcesJSON(const std::string& Url) {
  rw::FileStore* files = Files();
  const std::string name = GetFileName(Url, 1);
  std::string text;
  if (files && IsPlainFileName(name)) {
    for (const char* ext : {".json", ".txt"}) {
      if (auto bytes = files->ReadAsset("resources/" + name + ext)) {
        text = std::move(*bytes);
        break;
      }
    }
  }
  dispatch(EVENT_HTTP_LOCDCOMPLTE, TxtEvent(text));
}

bool UHttp::SaveImageToLocal(const std::string& fileName, const std::string& pngData) {
  return WriteCacheFile(fileName, pngData);
}

bool UHttp::SaveTxtToLocal(const std::string& fileName, const std::string& txt) {
  return WriteCacheFile(fileName, txt + "\n");
}

std::string UHttp::GetFileName(const std::string& Name, int Type) {
  if (Type == 2) {
    const std::size_t slash = Name.rfind('/');
    return slash == std::string::npos ? Name : Name.substr(slash + 1);
  }
  if (Type == 1) {
    const std::size_t dot = Name.rfind('.');
    return dot == std::string::npos ? Name : Name.substr(0, dot);
  }
  return {};
}

std::string UHttp::GetLocalDataPath() {
  rw::FileStore* files = Files();
  if (!files) return {};
  const std::string path = files->DataPath(kCacheFolder);
  return path.empty() ? path : path + "/";
}

void UHttp::Dispose() {
  texture = 0;
  rw::Engine::Current().Destroy(gameObject());
}
