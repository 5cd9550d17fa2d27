#pragma once
// The sound card through SDL.

#include <memory>
#include <vector>

#include "platform/audio.h"

namespace rw {

class ClipMaker;

// Sources join it from the start; the sound card opens only at Open. A
// window opens it once its first picture is shown, so that the sound
// system's start (connecting to the sound server, SDL's audio thread, the
// clips' synthesis) does not hold up that picture: a sound played before
// then starts the moment the card opens.
class SdlAudioDevice : public AudioDevice {
 public:
  explicit SdlAudioDevice(int rate);
  ~SdlAudioDevice() override;

  // Opens the sound card and starts making the game's clips, those already
  // played first. False (logged) when it cannot: the device then stays
  // silent for the run and forgets each sound once it would have ended.
  bool Open();

 protected:
  void WillPlay(const ClipRef& clip) override;

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);

  unsigned device_ = 0;  // SDL_AudioDeviceID
  bool initialised_ = false;
  bool opened_ = false;
  std::vector<ClipRef> played_before_open_;
  std::unique_ptr<ClipMaker> maker_;
};

}  // namespace rw
