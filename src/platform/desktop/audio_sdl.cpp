// The SDL sound card device and the desktop's device factory.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "engine/log.h"
#include "platform/audio.h"
#include "platform/desktop/desktop_backend.h"
#include "platform/synth.h"

namespace rw {
namespace {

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

class SdlAudioDevice : public AudioDevice {
 public:
  explicit SdlAudioDevice(int rate) : AudioDevice(rate) { make_clips_in_mix_ = false; }
  ~SdlAudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    maker_.reset();
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LogWarning("audio", std::string("no audio: ") + SDL_GetError());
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
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      LogWarning("audio", std::string("cannot open a sound device: ") + SDL_GetError());
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    // The game's clips are made while the game starts, effects first, so
    // that each is there before it is played.
    maker_ = std::make_unique<ClipMaker>();
    const std::vector<std::string> names = SynthClipNames();
    for (auto it = names.rbegin(); it != names.rend(); ++it) maker_->Add(SynthClip(*it));
    return true;
  }

 protected:
  void WillPlay(const ClipRef& clip) override {
    if (maker_) maker_->Add(clip);
  }

 private:
  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // The buffer holds floats: SDL aligns it for the format it was asked for.
    device->Mix(reinterpret_cast<float*>(static_cast<void*>(stream)),
                bytes / static_cast<int>(2 * sizeof(float)));
  }

  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  std::unique_ptr<ClipMaker> maker_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) {
  if (!headless) {
    auto sdl = std::make_unique<SdlAudioDevice>(44100);
    if (sdl->Open()) return sdl;
    LogWarning("audio", "sound is off for this run");
  }
  return std::make_unique<RecordingAudioDevice>();
}

}  // namespace rw
