/*
 * Calls on an AudioSource go to the device it was made on, which turns them into voices in one
 * shared list, and Mix later walks that list to fill the output buffer. Sources hold settings,
 * while voices are copies taken at the moment of playing, so a later change of clip or volume
 * leaves a sounding voice as it is. Names ending in Locked expect the caller to hold the mutex
 * already. Event hooks run after the device mutex is released, so an override may call back into
 * the device. Clips are made under a mutex of their own, at the latest when their samples are
 * read.
 */
#include "platform/audio.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/services.h"

namespace rw {
namespace {
// Without an engine the time stays 0, so a voice started at 0 that lasts 1 s is never pruned: 0 +
// 1 <= 0 does not hold.
double EngineNow() {
  const Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->precise_time() : 0.0;
}
}  // namespace

AudioClip::AudioClip(std::string clip_name, int rate, std::vector<float> samples)
    : name(std::move(clip_name)),
      sample_rate(rate),
      frames_(samples.size()),
      samples_(std::move(samples)) {
  // The release store pairs with the acquire load in ready(): a thread that sees true also sees
  // the finished samples_ and may read them without a lock.
  ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string clip_name, int rate, std::size_t frames, Maker make)
    : name(std::move(clip_name)), sample_rate(rate), frames_(frames), make_(std::move(make)) {}

AudioClip::AudioClip(std::string clip_name, int rate, std::size_t frames, Part part)
    : name(std::move(clip_name)), sample_rate(rate), frames_(frames), part_(std::move(part)) {}

// Needs making_ held and the clip not ready yet. The making function runs under that mutex, which
// is not recursive, so it must not ask the same clip for its samples.
void AudioClip::MakePartLocked() const {
  if (!part_) {
    samples_ = make_();
    samples_.resize(frames_, 0.0f);  // the length promised before
    ready_.store(true, std::memory_order_release);
    return;
  }
  // Parts add into the buffer, so it is silenced once, before part 0. Later parts must find what
  // the earlier ones left.
  if (next_part_ == 0) samples_.assign(frames_, 0.0f);
  if (part_(next_part_++, samples_)) {
    samples_.resize(frames_, 0.0f);
    // Frees whatever the function captured. It must not be called again, and ready_ set just below
    // sees to that.
    part_ = nullptr;
    ready_.store(true, std::memory_order_release);
  }
}

const std::vector<float>& AudioClip::samples() const {
  if (!ready()) {
    // Checked again under the lock, since another thread may have finished the clip while this one
    // waited. The loop is for clips made in parts; a whole clip takes one turn.
    std::lock_guard lock(making_);
    while (!ready()) MakePartLocked();
  }
  return samples_;
}

// For a clip of three parts the calls return true, true, false, so a caller can loop on the
// result.
bool AudioClip::MakePart() const {
  if (ready()) return false;
  std::lock_guard lock(making_);
  if (!ready()) MakePartLocked();
  return !ready();
}

AudioDevice::Source* AudioDevice::FindLocked(SourceId id) {
  for (Source& s : sources_)
    if (s.id == id) return &s;
  return nullptr;
}

const AudioDevice::Source* AudioDevice::FindLocked(SourceId id) const {
  for (const Source& s : sources_)
    if (s.id == id) return &s;
  return nullptr;
}

void AudioDevice::Emit(SourceId source, AudioEventKind kind, const ClipRef& clip, float volume,
                       bool muted) {
  AudioEvent e;
  e.time = EngineNow();
  e.source = source;
  e.kind = kind;
  e.clip = clip ? clip->name : std::string();
  e.volume = volume;
  e.audible = !muted && volume > 0;
  OnEvent(e);
}

// A clip of 44100 frames at 44100 per second, started at 2.0, goes at the first call with now at
// 3.0 or later. Looping voices stay until Stop, Play or the end of their source.
void AudioDevice::PruneLocked(double now) {
  if (!prune_by_engine_time_) return;
  std::erase_if(voices_,
                [now](const Voice& v) { return !v.loop && v.started + v.clip->seconds() <= now; });
}

SourceId AudioDevice::CreateSource() {
  std::lock_guard lock(mutex_);
  Source s;
  // Ids count up from 1 and are not reused, so an id kept after DestroySource finds no source
  // rather than a newer one.
  s.id = next_id_;
  sources_.push_back(std::move(s));
  return next_id_++;
}

void AudioDevice::DestroySource(SourceId source) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(sources_, [&](const Source& s) { return s.id == source; });
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
  }
  OnSourceDestroyed(source);
}

void AudioDevice::PlayOneShot(SourceId source, const ClipRef& clip, float volume) {
  // Called before the lock is taken, so an override can queue the clip without holding up Mix.
  if (clip) WillPlay(clip);
  bool muted = false;
  {
    std::lock_guard lock(mutex_);
    const Source* s = FindLocked(source);
    if (!s || !clip) return;
    muted = s->muted || master_mute_;
    Voice v;
    v.source = source;
    v.clip = clip;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.started = EngineNow();
    PruneLocked(v.started);
    voices_.push_back(std::move(v));
  }
  Emit(source, AudioEventKind::OneShot, clip, volume, muted);
}

void AudioDevice::SetClip(SourceId source, ClipRef clip, bool loop, float volume) {
  if (clip) WillPlay(clip);
  std::lock_guard lock(mutex_);
  if (Source* s = FindLocked(source)) {
    // A voice already sounding keeps its old clip, loop flag and volume; the new ones count from
    // the next Play.
    s->clip = std::move(clip);
    s->loop = loop;
    s->volume = std::clamp(volume, 0.0f, 1.0f);
  }
}

void AudioDevice::Play(SourceId source) {
  ClipRef clip;
  float volume = 0;
  bool muted = false;
  {
    std::lock_guard lock(mutex_);
    const Source* s = FindLocked(source);
    if (!s || !s->clip) return;
    // Only the own voice goes, so Play restarts the clip from position 0 while one-shots of the
    // source sound on.
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source && v.own; });
    Voice v;
    v.source = source;
    v.clip = s->clip;
    v.volume = s->volume;
    v.loop = s->loop;
    v.own = true;
    v.started = EngineNow();
    PruneLocked(v.started);
    voices_.push_back(std::move(v));
    clip = s->clip;
    volume = s->volume;
    muted = s->muted || master_mute_;
  }
  Emit(source, AudioEventKind::Play, clip, volume, muted);
}

void AudioDevice::Stop(SourceId source) {
  {
    std::lock_guard lock(mutex_);
    if (!FindLocked(source)) return;
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
  }
  // Reported for an existing source even if it had no voice to stop.
  Emit(source, AudioEventKind::Stop, nullptr, 0, false);
}

void AudioDevice::SetMute(SourceId source, bool mute) {
  {
    std::lock_guard lock(mutex_);
    Source* s = FindLocked(source);
    if (!s) return;
    s->muted = mute;
  }
  Emit(source, mute ? AudioEventKind::Mute : AudioEventKind::Unmute, nullptr, 0, mute);
}

bool AudioDevice::IsMuted(SourceId source) const {
  std::lock_guard lock(mutex_);
  const Source* s = FindLocked(source);
  return s && s->muted;
}

void AudioDevice::SetMasterMute(bool mute) {
  std::lock_guard lock(mutex_);
  master_mute_ = mute;
}

bool AudioDevice::master_mute() const {
  std::lock_guard lock(mutex_);
  return master_mute_;
}

std::size_t AudioDevice::voice_count() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioDevice::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
  // Held for the whole mix, so voices cannot change midway, and calls from the main thread wait
  // until it is done.
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const Source* s = FindLocked(v.source);
    const bool silent = master_mute_ || !s || s->muted;
    if (!v.clip->ready() && !make_clips_in_mix_) continue;  // not made yet: starts when it is
    const auto& samples = v.clip->samples();
    const double n = static_cast<double>(samples.size());
    // Clip samples to advance per output frame: a 22050 clip on a 44100 device moves by 0.5, so
    // each sample spans two frames.
    const double step = static_cast<double>(v.clip->sample_rate) / sample_rate_;
    for (int f = 0; f < frames && v.position < n; ++f) {
      if (!silent) {
        // Linear interpolation between neighbouring clip samples.
        const auto i = static_cast<std::size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i));
        const float a = samples[i];
        // The last sample has no right neighbour: a loop blends into its first sample to avoid a
        // click at the seam, other clips fade towards 0.
        const float b = i + 1 < samples.size() ? samples[i + 1] : (v.loop ? samples[0] : 0.0f);
        const float x = (a + (b - a) * frac) * v.volume;
        out[2 * f] += x;
        out[2 * f + 1] += x;
      }
      // Advances for silent voices too, so a sound unmuted midway is heard from where it would
      // have been.
      v.position += step;
      // Subtracting keeps the fraction: with n = 100, position 100.5 wraps to 0.5, and the loop
      // does not drift.
      if (v.loop && v.position >= n) v.position -= n;
    }
  }
  // Compares with size(), known before the samples exist, so this check never causes an unmade
  // clip to be made.
  std::erase_if(voices_, [](const Voice& v) {
    return !v.loop && v.position >= static_cast<double>(v.clip->size());
  });
  // Limited after all voices are summed: 0.8 and 0.7 together give 1.5, which becomes 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void RecordingAudioDevice::OnEvent(const AudioEvent& event) {
  if (event.kind == AudioEventKind::OneShot || event.kind == AudioEventKind::Play) {
    auto it = plays_.find(event.clip);
    if (it == plays_.end()) it = plays_.emplace(event.clip, 0).first;
    ++it->second;
  }
  // Counted per source as well, so these entries can go with their source while the totals in
  // plays_ remain.
  if (event.kind == AudioEventKind::OneShot) ++one_shots_[{event.source, event.clip}];
  // Dropping the older half at once keeps the cost per call constant.
  if (events_.size() >= 2 * kKeptEvents)
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kKeptEvents));
  events_.push_back(event);
}

void RecordingAudioDevice::OnSourceDestroyed(SourceId source) {
  std::erase_if(one_shots_, [&](const auto& entry) { return entry.first.first == source; });
}

void RecordingAudioDevice::Clear() {
  events_.clear();
  plays_.clear();
  one_shots_.clear();
}

int RecordingAudioDevice::CountPlays(const std::string& clip) const {
  auto it = plays_.find(clip);
  return it == plays_.end() ? 0 : it->second;
}

int RecordingAudioDevice::CountOneShots(SourceId source, const std::string& clip) const {
  auto it = one_shots_.find(std::pair<SourceId, std::string>(source, clip));
  return it == one_shots_.end() ? 0 : it->second;
}

AudioSource::AudioSource() : device_(GetServices().audio) {
  if (device_) id_ = device_->CreateSource();
}

AudioSource::~AudioSource() {
  if (AudioDevice* d = device()) d->DestroySource(id_);
}

// Compares addresses before the pointer is used, so a device that is gone is never dereferenced.
AudioDevice* AudioSource::device() const {
  // A device that was taken out of the services (the end of a run or a
  // test) may be gone already; the source then goes quietly.
  return device_ && GetServices().audio == device_ ? device_ : nullptr;
}

void AudioSource::PlayOneShot(const ClipRef& clip, float volume) {
  if (AudioDevice* d = device()) d->PlayOneShot(id_, clip, volume);
}

void AudioSource::SetClip(ClipRef clip, bool loop, float volume) {
  // Copied before the move below, so clip() answers even without a device.
  clip_ = clip;
  if (AudioDevice* d = device()) d->SetClip(id_, std::move(clip), loop, volume);
}

void AudioSource::Play() {
  if (AudioDevice* d = device()) d->Play(id_);
}

void AudioSource::Stop() {
  if (AudioDevice* d = device()) d->Stop(id_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioDevice* d = device()) d->SetMute(id_, mute);
}

ScopedAudioService::ScopedAudioService(std::unique_ptr<AudioDevice> device, bool mute)
    : device_(std::move(device)), previous_(GetServices().audio) {
  // Needs a non-null device. Muted before it is published, so no source can reach it unmuted.
  device_->SetMasterMute(mute);
  GetServices().audio = device_.get();
}

ScopedAudioService::~ScopedAudioService() {
  // Runs before device_ is destroyed, so the services never point to a dead device. Nested scopes
  // must end in reverse order to restore the right one.
  GetServices().audio = previous_;
}

}  // namespace rw
