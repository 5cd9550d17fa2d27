#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace rw {
namespace {

constexpr float kTwoPi = 6.28318530718f;

enum class Wave { Sine, Triangle, Square };

float Oscillator(Wave wave, float phase) {  // phase in cycles
  const float p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Square:
      // A softened square: the first three odd harmonics.
      return (std::sin(kTwoPi * p) + std::sin(3 * kTwoPi * p) / 3 + std::sin(5 * kTwoPi * p) / 5) *
             0.8f;
  }
  return 0;
}

float Midi(float note) {
  return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

struct Voice {
  float start = 0;                        // seconds into the clip
  float length = 0.2f;                    // seconds, release included
  std::function<float(float)> frequency;  // Hz at t seconds into the note
  Wave wave = Wave::Sine;
  float amplitude = 0.3f;
  float attack = 0.005f;  // seconds
  float decay = 0.3f;     // seconds to fall to 1/e after the attack; 0 = hold
};

// Lengths, known before a clip is made.
constexpr float kShootSeconds = 0.18f;
constexpr float kBubbleSeconds = 0.12f;
constexpr float kNewRecordSeconds = 0.95f;
constexpr float kGameOverSeconds = 1.3f;
constexpr float kBeat = 0.6f;  // the music's: 100 beats a minute
constexpr float kMusicSeconds = 16 * kBeat;

std::size_t Frames(float seconds) {
  return static_cast<std::size_t>(seconds * static_cast<float>(kSynthSampleRate));
}

// A clip's recipe: each voice and noise burst added is one part of the
// clip, made when the clip is (AudioClip), in the order added; a last part
// clamps the sum.
class Builder {
 public:
  using Step = std::function<void(std::vector<float>&)>;

  void Add(const Voice& v) {
    steps_.push_back([v](std::vector<float>& samples) {
      const float rate = static_cast<float>(kSynthSampleRate);
      const auto first = static_cast<std::size_t>(v.start * rate);
      const auto count = static_cast<std::size_t>(v.length * rate);
      const float fade = 0.012f;  // seconds of fade at the end, so no note clicks
      float phase = 0;
      for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        float env = v.attack > 0 ? std::min(1.0f, t / v.attack) : 1.0f;
        if (v.decay > 0 && t > v.attack) env *= std::exp(-(t - v.attack) / v.decay);
        env *= std::clamp((v.length - t) / fade, 0.0f, 1.0f);
        phase += v.frequency(t) / rate;
        samples[first + i] += v.amplitude * env * Oscillator(v.wave, phase);
      }
    });
  }

  // A burst of filtered noise (a hat or a whoosh); its own generator, seeded per call.
  void Noise(float start, float length, float amplitude, float decay, std::uint32_t seed) {
    steps_.push_back([=](std::vector<float>& samples) {
      const float rate = static_cast<float>(kSynthSampleRate);
      const auto first = static_cast<std::size_t>(start * rate);
      const auto count = static_cast<std::size_t>(length * rate);
      std::uint32_t state = seed * 2654435761u + 1u;
      float previous = 0;
      for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        const float high = white - previous;  // a first difference keeps the hiss bright
        previous = white;
        const float t = static_cast<float>(i) / rate;
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / decay) *
                          std::clamp((length - t) / 0.005f, 0.0f, 1.0f);
        samples[first + i] += amplitude * env * high * 0.5f;
      }
    });
  }

  AudioClip::Part Finish() {
    return [steps = std::move(steps_)](std::size_t index, std::vector<float>& samples) {
      if (index < steps.size()) {
        steps[index](samples);
        return false;
      }
      for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
      return true;
    };
  }

 private:
  std::vector<Step> steps_;
};

auto Fixed(float hz) {
  return [hz](float) { return hz; };
}

AudioClip::Part MakeShoot() {
  Builder b;
  // A fast downward sweep with a breath of noise on top: a rope flung out.
  b.Add({0, 0.18f, [](float t) { return 1400.0f * std::exp(-t * 14.0f) + 180.0f; }, Wave::Triangle,
         0.45f, 0.002f, 0.07f});
  b.Noise(0, 0.12f, 0.35f, 0.03f, 7);
  return b.Finish();
}

AudioClip::Part MakeBubble() {
  Builder b;
  // A rising sine blip, like a bubble popping up.
  b.Add({0, 0.12f, [](float t) { return 300.0f + 75000.0f * t * t; }, Wave::Sine, 0.55f, 0.004f,
         0.05f});
  return b.Finish();
}

AudioClip::Part MakeNewRecord() {
  Builder b;
  const float notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    const float start = 0.1f * static_cast<float>(i);
    const float length = i == 3 ? 0.6f : 0.16f;
    b.Add(
        {start, length, Fixed(Midi(notes[i])), Wave::Square, 0.22f, 0.004f, i == 3 ? 0.25f : 0.1f});
    b.Add({start, length, Fixed(Midi(notes[i] + 12)), Wave::Sine, 0.08f, 0.004f, 0.08f});
  }
  return b.Finish();
}

AudioClip::Part MakeGameOver() {
  Builder b;
  const float notes[] = {67, 63, 60};  // G4 Eb4 C4
  for (int i = 0; i < 3; ++i) {
    const float start = 0.28f * static_cast<float>(i);
    const float length = i == 2 ? 0.72f : 0.3f;
    const float hz = Midi(notes[i]);
    // A slow vibrato on the last note.
    auto freq = [hz, i](float t) {
      return i == 2 ? hz * (1.0f + 0.012f * std::sin(kTwoPi * 5.0f * t)) : hz;
    };
    b.Add({start, length, freq, Wave::Triangle, 0.4f, 0.01f, i == 2 ? 0.35f : 0.2f});
    b.Add({start, length, Fixed(hz / 2), Wave::Sine, 0.18f, 0.01f, 0.3f});
  }
  return b.Finish();
}

AudioClip::Part MakeMusic() {
  // 100 beats a minute, four chords of four beats: Am, F, C, G.
  Builder b;
  struct Chord {
    float bass;
    float tones[3];
  };
  const Chord chords[4] = {
      {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};
  for (int c = 0; c < 4; ++c) {
    const float bar = static_cast<float>(c) * 4 * kBeat;
    for (int beat = 0; beat < 8; ++beat) {  // bass in eighths, the offbeat an octave up
      const float note = chords[c].bass + (beat % 2 == 1 ? 12.0f : 0.0f);
      b.Add({bar + static_cast<float>(beat) * kBeat / 2, kBeat / 2 - 0.02f, Fixed(Midi(note)),
             Wave::Triangle, 0.2f, 0.005f, 0.18f});
    }
    for (float tone : chords[c].tones)  // a soft pad, faded out before the next chord
      b.Add({bar, 4 * kBeat - 0.05f, Fixed(Midi(tone)), Wave::Sine, 0.05f, 0.3f, 1.6f});
    for (int h = 0; h < 4; ++h)  // hats on the offbeats
      b.Noise(bar + (static_cast<float>(h) + 0.5f) * kBeat, 0.08f, 0.12f, 0.02f,
              static_cast<std::uint32_t>(c * 4 + h + 11));
  }
  // A small melody on the A minor pentatonic scale: (beat, note, beats).
  const float melody[][3] = {{0, 76, 1},     {1, 74, 0.5f},     {1.5f, 72, 0.5f}, {2, 69, 1.5f},
                             {4, 72, 1},     {5, 74, 1},        {6, 72, 1.5f},    {8, 67, 1},
                             {9, 69, 0.5f},  {9.5f, 72, 0.5f},  {10, 76, 1.5f},   {12, 74, 1},
                             {13, 72, 0.5f}, {13.5f, 74, 0.5f}, {14, 71, 1.5f}};
  for (const auto& m : melody)
    b.Add(
        {m[0] * kBeat, m[2] * kBeat - 0.03f, Fixed(Midi(m[1])), Wave::Square, 0.08f, 0.01f, 0.5f});
  return b.Finish();
}

}  // namespace

ClipRef NewSynthClip(std::string_view name) {
  struct Recipe {
    const char* name;
    float seconds;
    AudioClip::Part (*make)();
  };
  static constexpr Recipe kRecipes[] = {
      {"shoot", kShootSeconds, MakeShoot},
      {"bubble", kBubbleSeconds, MakeBubble},
      {"new_record", kNewRecordSeconds, MakeNewRecord},
      {"game_over", kGameOverSeconds, MakeGameOver},
      {"music", kMusicSeconds, MakeMusic},
  };
  for (const Recipe& r : kRecipes) {
    if (name == r.name)
      return std::make_shared<AudioClip>(r.name, kSynthSampleRate, Frames(r.seconds), r.make());
  }
  return nullptr;
}

ClipRef SynthClip(std::string_view name) {
  // The sound card's thread makes clips while the game asks for them.
  static std::mutex mutex;
  static std::map<std::string, ClipRef, std::less<>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  ClipRef clip = NewSynthClip(name);
  if (clip) cache.emplace(std::string(name), clip);
  return clip;
}

std::vector<std::string> SynthClipNames() {
  return {"shoot", "bubble", "new_record", "game_over", "music"};
}

}  // namespace rw
