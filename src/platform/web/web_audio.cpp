// The browser's sound output and the device factory of the browser build.
// The page's audio thread does not exist here: the browser asks for samples
// on the main thread (a script processor), between frames.
#include <memory>

#include <emscripten/emscripten.h>

#include "platform/audio.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_js.h"

namespace rw {
namespace {

// Plays through the browser and, like the recording device, counts what
// was played (the game's report counts the sounds; the browser tests read it).
class WebAudioDevice : public RecordingAudioDevice {
 public:
  WebAudioDevice() { rw_audio_open(this, sample_rate()); }
  ~WebAudioDevice() override { rw_audio_close(); }
};

}  // namespace

std::unique_ptr<AudioDevice> OpenWebAudioDevice(bool headless) {
  if (headless) return std::make_unique<RecordingAudioDevice>();
  return std::make_unique<WebAudioDevice>();
}

}  // namespace rw

// Fills out with `frames` stereo frames (interleaved) from the device.
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_audio_mix(void* device, float* out, int frames) {
  static_cast<rw::AudioDevice*>(device)->Mix(out, frames);
}
