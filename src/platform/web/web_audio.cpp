// The browser's sound output and the device factory of the browser build.
// The page's audio thread cannot run the module's code: the mixer runs on
// the main thread, between frames, and hands its blocks to the browser
// (web_library.js). The clips are made between frames too, a voice at a
// time, so that the first mix (the music's 9.6 s) does not stall a frame.
#include <deque>
#include <memory>

#include <emscripten/emscripten.h>

#include "platform/audio.h"
#include "platform/synth.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_js.h"

namespace rw {
namespace {

// Plays through the browser and, like the recording device, counts what
// was played (the game's report counts the sounds; the browser tests read it).
class WebAudioDevice : public RecordingAudioDevice {
 public:
  WebAudioDevice() {
    for (const std::string& name : SynthClipNames()) Queue(SynthClip(name), false);
    rw_audio_open(this, sample_rate());
  }
  ~WebAudioDevice() override { rw_audio_close(); }

  void MakeClips(double seconds) {
    const double end = emscripten_get_now() + seconds * 1000;
    while (!unmade_.empty()) {
      if (!unmade_.front()->MakePart()) unmade_.pop_front();
      if (emscripten_get_now() >= end) break;
    }
  }

 protected:
  // A clip played before it is made comes next (the mixer makes what is
  // left of it at once).
  void WillPlay(const ClipRef& clip) override { Queue(clip, true); }

 private:
  void Queue(const ClipRef& clip, bool first) {
    if (!clip || clip->ready()) return;
    for (const ClipRef& queued : unmade_)
      if (queued == clip) return;
    if (first)
      unmade_.push_front(clip);
    else
      unmade_.push_back(clip);
  }

  std::deque<ClipRef> unmade_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenWebAudioDevice(bool headless) {
  if (headless) return std::make_unique<RecordingAudioDevice>();
  return std::make_unique<WebAudioDevice>();
}

void MakeWebAudioClips(AudioDevice& device, double seconds) {
  if (auto* web = dynamic_cast<WebAudioDevice*>(&device)) web->MakeClips(seconds);
}

}  // namespace rw

// Fills out with `frames` stereo frames (interleaved) from the device.
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_audio_mix(void* device, float* out, int frames) {
  static_cast<rw::AudioDevice*>(device)->Mix(out, frames);
}
