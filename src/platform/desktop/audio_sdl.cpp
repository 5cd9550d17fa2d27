// The SDL sound card device and the desktop's device factory.
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/log.h"
#include "platform/audio.h"
#include "platform/desktop/desktop_backend.h"

namespace rw {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  explicit SdlAudioDevice(int rate) : AudioDevice(rate) {}
  ~SdlAudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    return true;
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
