#pragma once
// UHttp: loads one image or one text file for its owner and announces the
// result as an event on itself: "http_locd_comleted" (images without data,
// texts with a TxtEvent) or "http_locd_error" (no data). A file comes from
// the web server, from the local cache folder (every file fetched from the
// web is written there and read from there ever after), or from the
// resources built into the game.
//
// Cache file names come from the game service, so only a plain file name is
// accepted (see IsPlainFileName); any other name is refused with
// "http_locd_error" before the file system is touched.

#include <string>

#include "engine/components.h"
#include "engine/task.h"
#include "platform/http.h"
#include "stage/event_dispatcher.h"

class UHttp : public EventDispatcher {
 public:
  static const char* const EVENT_HTTP_LOCDCOMPLTE;  // "http_locd_comleted"
  static const char* const EVENT_HTTP_ERROR;        // "http_locd_error"
  static int image;                                 // file type code of images (1)
  static int json;                                  // file type code of text files (2)
  static void ResetStatics();

  // The image of the last successful image load; 0 = none.
  rw::TextureId texture = 0;

  // Starts one load; Path "" means none. See the table in uhttp.cpp.
  void Read(const std::string& FileName, int Type, bool check, bool isResources,
            const std::string& Path);
  // True when the cache folder exists and holds fileName; creates a missing folder.
  bool CheckLocalFile(const std::string& fileName);

  rw::Task ReadWebImage(std::string Path, std::string FileName);
  rw::Task ReadLocalImage(std::string fileName);
  rw::Task GetWebTxt(std::string Path, std::string FileName);
  rw::Task GetLocalTxt(std::string fileName);
  void ReadResourcesImage(const std::string& Url);
  void ReadResourcesJSON(const std::string& Url);

  // Write into the cache folder, creating it if needed and replacing an
  // existing file. False when the name is not plain or the write failed.
  bool SaveImageToLocal(const std::string& fileName, const std::string& pngData);
  // The text followed by one line end.
  bool SaveTxtToLocal(const std::string& fileName, const std::string& txt);

  rw::TextureId GetTexture() const { return texture; }
  // Type 2: the part after the last "/"; type 1: the part before the last
  // "."; the whole name when there is none. Other types: "".
  static std::string GetFileName(const std::string& Name, int Type);
  // The cache folder, ending in "/"; "" when there is no data folder.
  static std::string GetLocalDataPath();
  // Not empty, at most 128 bytes, no "/", "\", "..", NUL or control characters.
  static bool IsPlainFileName(const std::string& name);
  // A promoted app's icon for owner: instantiates the loader template
  // `link` under owner, listens on it with completed and failed, and reads
  // icon + ".png" from the image service (the cached copy when there is
  // one). The loader, or null when the template makes none.
  static UHttp* LoadIcon(rw::GameObject* owner, const std::string& link, const std::string& icon,
                         EventHandlerFunction completed, EventHandlerFunction failed);

  void Dispose();

 private:
  std::string WebUrl(const std::string& Path, const std::string& FileName, int Type) const;
  // Every download: from url (from the web: the copy is kept in the cache
  // folder under name) or, with no url, from the cache folder's copy of name.
  rw::Task Download(std::string url, std::string name, rw::HttpBody body, bool usable);
};
