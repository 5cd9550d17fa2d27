#pragma once
// Audio: clips, the mixer, the devices and the audio source game code holds.
//
// - AudioClip: mono samples in -1..1 at a sample rate, given or made when
//   first needed (platform/synth.h makes clips from recipes that way: a run
//   that plays no sound synthesizes none).
// - AudioDevice: the sources and the mixer. A source plays clips once at a
//   volume, overlapping whatever it already plays, and has one clip of its
//   own that it plays (looping or not) and stops; it can be muted. A muted
//   source still takes every call, it is only silent. The master mute
//   (--mute) silences every source for the whole run.
//   Two kinds: the SDL device mixes into the sound card from SDL's audio
//   thread; the recording device is silent and keeps a list of what was
//   played (counts, and the latest calls with their engine time), for
//   headless runs and tests.
// - AudioSource: one source on the device in rw::GetServices().audio,
//   released with the object that holds it. Without a device it does nothing.
//
// Every call except Mix is made on the main thread; Mix runs on the audio
// thread of the SDL device, so the device's state sits behind one mutex.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/thread_lock.h"

namespace rw {

class AudioClip {
 public:
  using Maker = std::function<std::vector<float>()>;
  // Adds part `index` into the samples (`frames` long, silent before the
  // first part); returns true when that was the last part.
  using Part = std::function<bool(std::size_t index, std::vector<float>& samples)>;
  AudioClip(std::string clip_name, int rate, std::vector<float> samples);
  // A clip of `frames` samples that `make` returns the first time they are needed.
  AudioClip(std::string clip_name, int rate, std::size_t frames, Maker make);
  // A clip of `frames` samples made part by part when first needed, or a
  // part at a time by MakePart beforehand (a thread that must not stall
  // long makes it so over several turns); the same samples either way.
  AudioClip(std::string clip_name, int rate, std::size_t frames, Part part);

  const std::string name;
  const int sample_rate;  // samples per second
  std::size_t size() const { return frames_; }
  double seconds() const {
    return sample_rate > 0 ? static_cast<double>(frames_) / sample_rate : 0.0;
  }
  // Mono, -1..1. Makes them now if they are not yet (on the calling
  // thread; a second caller meanwhile waits for the first).
  const std::vector<float>& samples() const;
  // True once the samples are there: samples() then returns at once.
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  // Makes the next part (a clip made whole: all of it); true while the
  // clip is not ready yet.
  bool MakePart() const;

 private:
  void MakePartLocked() const;

  const std::size_t frames_;
  const Maker make_;
  mutable Part part_;  // dropped once made
  mutable ThreadLock making_;
  mutable std::size_t next_part_ = 0;
  mutable std::atomic<bool> ready_{false};
  mutable std::vector<float> samples_;
};
using ClipRef = std::shared_ptr<const AudioClip>;

using SourceId = int;  // 0 = no source

enum class AudioEventKind { OneShot, Play, Stop, Mute, Unmute };

// One call on a device, as the recording device keeps it.
struct AudioEvent {
  double time = 0;  // engine time, seconds (0 without an engine)
  SourceId source = 0;
  AudioEventKind kind = AudioEventKind::OneShot;
  std::string clip;     // OneShot and Play: the clip's name
  float volume = 0;     // OneShot and Play: 0..1
  bool audible = true;  // false when the source or the device was muted
};

class AudioDevice {
 public:
  explicit AudioDevice(int sample_rate = 44100) : sample_rate_(sample_rate) {}
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  virtual ~AudioDevice() = default;

  SourceId CreateSource();
  void DestroySource(SourceId source);
  // Plays clip once at volume (0..1), over whatever the source plays.
  void PlayOneShot(SourceId source, const ClipRef& clip, float volume);
  // The source's own clip, for Play.
  void SetClip(SourceId source, ClipRef clip, bool loop, float volume);
  // Starts the source's own clip from its beginning (nothing without a clip).
  void Play(SourceId source);
  // Stops the source's own clip and every clip it plays once.
  void Stop(SourceId source);
  void SetMute(SourceId source, bool mute);
  bool IsMuted(SourceId source) const;
  void SetMasterMute(bool mute);
  bool master_mute() const;

  // Mixes the next `frames` stereo frames (interleaved left, right) into
  // out, replacing what it held; finished one-shots are dropped.
  void Mix(float* out, int frames);
  // Clips sounding now (own clips and one-shots), muted ones included.
  std::size_t voice_count() const;
  int sample_rate() const { return sample_rate_; }

 protected:
  // Called on the main thread after each call that changes what plays.
  virtual void OnEvent(const AudioEvent&) {}
  // Called on the main thread when a source goes.
  virtual void OnSourceDestroyed(SourceId) {}
  // Called on the main thread with every clip that is set or played. A
  // device whose Mix must not wait (a sound card's thread) has the clip
  // made elsewhere; meanwhile Mix leaves that voice silent, at its start.
  virtual void WillPlay(const ClipRef&) {}
  // A device that nothing pulls samples from (the recording one) drops
  // clips once engine time says they have ended, so a long run keeps no
  // list of every sound it ever played.
  bool prune_by_engine_time_ = false;
  // Whether Mix makes a clip that is not made yet (else it waits for it).
  bool make_clips_in_mix_ = true;

 private:
  struct Voice {
    SourceId source = 0;
    ClipRef clip;
    double position = 0;  // in clip samples
    float volume = 1;
    bool loop = false;
    bool own = false;    // the source's own clip (Stop and Play replace it)
    double started = 0;  // engine time it began, seconds
  };
  struct Source {
    SourceId id = 0;
    ClipRef clip;
    bool loop = false;
    float volume = 1;
    bool muted = false;
  };
  Source* FindLocked(SourceId id);
  const Source* FindLocked(SourceId id) const;
  void PruneLocked(double now);
  void Emit(SourceId source, AudioEventKind kind, const ClipRef& clip, float volume, bool muted);

  const int sample_rate_;
  mutable ThreadLock mutex_;
  std::vector<Source> sources_;
  std::vector<Voice> voices_;
  SourceId next_id_ = 1;
  bool master_mute_ = false;
};

// Silent; counts the clips played and keeps the latest calls with their
// engine time, so a run of any length costs the same memory.
class RecordingAudioDevice : public AudioDevice {
 public:
  RecordingAudioDevice() { prune_by_engine_time_ = true; }
  // The latest calls, oldest first: at least the last kKeptEvents (all of
  // them in a short run).
  const std::vector<AudioEvent>& events() const { return events_; }
  void Clear();
  // One-shots and plays of the clip so far.
  int CountPlays(const std::string& clip) const;
  // One-shots of the clip on a source that is still there.
  int CountOneShots(SourceId source, const std::string& clip) const;

  static constexpr std::size_t kKeptEvents = 1024;

 protected:
  void OnEvent(const AudioEvent& event) override;
  void OnSourceDestroyed(SourceId source) override;

 private:
  std::vector<AudioEvent> events_;
  std::map<std::string, int, std::less<>> plays_;
  std::map<std::pair<SourceId, std::string>, int, std::less<>> one_shots_;
};

// Puts a run's device (Backend::OpenAudioDevice) in rw::GetServices().audio
// until the scope ends; with mute the master mute is on from the start (--mute).
class ScopedAudioService {
 public:
  ScopedAudioService(std::unique_ptr<AudioDevice> device, bool mute);
  ScopedAudioService(const ScopedAudioService&) = delete;
  ScopedAudioService& operator=(const ScopedAudioService&) = delete;
  ~ScopedAudioService();
  AudioDevice& device() { return *device_; }

 private:
  std::unique_ptr<AudioDevice> device_;
  AudioDevice* previous_ = nullptr;
};

// One source on the device in rw::GetServices().audio at construction.
// Keeps its own mute state, so it outlasts Stop and Play.
class AudioSource {
 public:
  AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;
  ~AudioSource();

  void PlayOneShot(const ClipRef& clip, float volume);
  void SetClip(ClipRef clip, bool loop = false, float volume = 1);
  const ClipRef& clip() const { return clip_; }
  void Play();
  void Stop();
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  SourceId id() const { return id_; }

 private:
  AudioDevice* device() const;

  AudioDevice* device_ = nullptr;
  SourceId id_ = 0;
  ClipRef clip_;
  bool mute_ = false;
};

}  // namespace rw
