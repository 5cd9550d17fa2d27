// The SDL sound card device and the desktop's device factory.
#include "platform/desktop/audio_sdl.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>
#include <dlfcn.h>

#include "engine/log.h"
#include "platform/audio.h"
#include "platform/desktop/desktop_backend.h"
#include "platform/synth.h"

namespace rw {
namespace {

void NoAlsaLine(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA writes a line of its own to standard error for
// each step of its configuration that fails; the game says it once, in its
// log. SDL loads ALSA's library when the audio starts; loaded here first
// (where it is installed), its error handler is the same one SDL's use
// reaches.
void QuietAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&NoAlsaLine);
    return true;  // the library stays loaded: its handler is ours
  }();
  (void)done;
}

}  // namespace

// Makes clips on a thread of its own, one after another, so that neither
// the game's start nor the sound card's thread waits for a synthesis.
class ClipMaker {
 public:
  ClipMaker() : thread_([this] { Run(); }) {}
  ~ClipMaker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();  // after the clip being made, if any; the rest are left
  }
  ClipMaker(const ClipMaker&) = delete;
  ClipMaker& operator=(const ClipMaker&) = delete;

  void Add(ClipRef clip) {
    if (!clip || clip->ready()) return;
    {
      std::lock_guard lock(mutex_);
      // A clip asked for now goes before those made ahead of need.
      queue_.push_front(std::move(clip));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      ClipRef clip = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      clip->samples();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ClipRef> queue_;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest is there
};

SdlAudioDevice::SdlAudioDevice(int rate) : AudioDevice(rate) {
  make_clips_in_mix_ = false;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  maker_.reset();
}

bool SdlAudioDevice::Open() {
  if (opened_) return device_ != 0;
  opened_ = true;
  // Nothing pulls samples from a device that did not open: its voices go
  // by engine time instead, so a long run does not keep every sound.
  prune_by_engine_time_ = true;
  played_before_open_.clear();
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("audio",
               std::string("no audio (") + SDL_GetError() + "): sound is off for this run");
    return false;
  }
  initialised_ = true;
  SDL_AudioSpec want{};
  want.freq = sample_rate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    LogWarning("audio", std::string("no sound card could be opened (") + SDL_GetError() +
                            "): sound is off for this run");
    return false;
  }
  device_ = device;
  prune_by_engine_time_ = false;
  // The game's clips are made while the game runs, effects first, those
  // played already before them, so that each is there before it is played.
  maker_ = std::make_unique<ClipMaker>();
  const std::vector<std::string> names = SynthClipNames();
  for (auto it = names.rbegin(); it != names.rend(); ++it) maker_->Add(SynthClip(*it));
  for (const ClipRef& clip : played_before_open_) maker_->Add(clip);
  played_before_open_.clear();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::WillPlay(const ClipRef& clip) {
  if (maker_) {
    maker_->Add(clip);
  } else if (!opened_ && clip && !clip->ready()) {
    played_before_open_.push_back(clip);
  }
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  // The buffer holds floats: SDL aligns it for the format it was asked for.
  device->Mix(reinterpret_cast<float*>(static_cast<void*>(stream)),
              bytes / static_cast<int>(2 * sizeof(float)));
}

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) {
  if (!headless) {
    auto sdl = std::make_unique<SdlAudioDevice>(44100);
    if (sdl->Open()) return sdl;
  }
  return std::make_unique<RecordingAudioDevice>();
}

}  // namespace rw
