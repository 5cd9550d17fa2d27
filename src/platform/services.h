#pragma once
// The platform services game code reaches besides the engine: each is an
// interface with a real implementation (chosen by the app at start-up) and
// a null or recording one (headless runs and tests). Game code asks for the
// service here and never asks whether it runs headless.
//
// Every pointer is set for the whole life of the process by the app (or by
// a test fixture); none is owned here.

namespace rw {

class PrefsStore;   // platform/prefs.h: the preferences database
class Settings;     // platform/settings.h: built-in settings and --setting overrides
class HttpClient;   // platform/http.h: transfers off the main thread
class AudioDevice;  // platform/audio.h: clips and music
class NativeHost;   // platform/host.h: the phone host's command bridge
class FileStore;    // platform/files.h: the data folder, the cache and built-in resources
class TextEntry;    // platform/text_entry.h: where the game's text field is (none headless)

struct Services {
  PrefsStore* prefs = nullptr;
  Settings* settings = nullptr;
  HttpClient* http = nullptr;
  AudioDevice* audio = nullptr;
  NativeHost* host = nullptr;
  FileStore* files = nullptr;
  TextEntry* text_entry = nullptr;  // set by the window loop while it runs
};

Services& GetServices();

}  // namespace rw
