/*
 * Builds sound clips from recipes by adding notes and noise bursts into one sample buffer. A
 * builder collects closures, Finish turns them into a function run one part at a time, and a
 * registry under one lock maps recipe names to clips. SynthClip shares a clip per name, while
 * NewSynthClip makes a separate one each time.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/thread_lock.h"

namespace rw {
namespace {

constexpr float kTwoPi = 6.28318530718f;

float Oscillator(Wave wave, float phase) {  // phase in cycles
  const float p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      // Runs from 1 at p = 0 down to -1 at p = 0.5 and back.
      return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Square:
      // A softened square: the first three odd harmonics.
      return (std::sin(kTwoPi * p) + std::sin(3 * kTwoPi * p) / 3 + std::sin(5 * kTwoPi * p) / 5) *
             0.8f;
  }
  return 0;
}

std::size_t Frames(float seconds) {
  return static_cast<std::size_t>(seconds * static_cast<float>(kSynthSampleRate));
}

// The recipes and the clips made of them. The sound card's thread makes
// clips while the game asks for them.
struct Registry {
  ThreadLock mutex;
  std::vector<SynthRecipe> recipes;
  std::map<std::string, ClipRef, std::less<>> made;
};

// Built on first use, so recipes can be added even while other files' statics are being
// initialised.
Registry& Recipes() {
  static Registry registry;
  return registry;
}

// The caller holds the registry's lock, since the list may grow on another thread.
ClipRef MakeClip(const std::vector<SynthRecipe>& recipes, std::string_view name) {
  for (const SynthRecipe& r : recipes) {
    if (name == r.name)
      return std::make_shared<AudioClip>(r.name, kSynthSampleRate, Frames(r.seconds), r.make());
  }
  return nullptr;
}

}  // namespace

float Midi(float note) {
  return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

std::function<float(float)> FixedPitch(float hz) {
  return [hz](float) { return hz; };
}

void SynthBuilder::Add(const Voice& v) {
  // The voice is captured by value because the step runs after Add has returned.
  steps_.push_back([v](std::vector<float>& samples) {
    const float rate = static_cast<float>(kSynthSampleRate);
    const auto first = static_cast<std::size_t>(v.start * rate);
    const auto count = static_cast<std::size_t>(v.length * rate);
    const float fade = 0.012f;  // seconds of fade at the end, so no note clicks
    float phase = 0;
    // A note that reaches past the clip's end is cut there.
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const float t = static_cast<float>(i) / rate;
      float env = v.attack > 0 ? std::min(1.0f, t / v.attack) : 1.0f;
      if (v.decay > 0 && t > v.attack) env *= std::exp(-(t - v.attack) / v.decay);
      // With length 0.2 the fade starts at 0.188 s and reaches zero at the note's end, whatever
      // level the decay has left.
      env *= std::clamp((v.length - t) / fade, 0.0f, 1.0f);
      // Phase is summed step by step rather than computed as frequency times t, so a gliding pitch
      // bends without jumps in the wave.
      phase += v.frequency(t) / rate;
      samples[first + i] += v.amplitude * env * Oscillator(v.wave, phase);
    }
  });
}

void SynthBuilder::Noise(float start, float length, float amplitude, float decay,
                         std::uint32_t seed) {
  steps_.push_back([=](std::vector<float>& samples) {
    const float rate = static_cast<float>(kSynthSampleRate);
    const auto first = static_cast<std::size_t>(start * rate);
    const auto count = static_cast<std::size_t>(length * rate);
    std::uint32_t state = seed * 2654435761u + 1u;
    float previous = 0;
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      // The top 24 bits give 0 to 16777215, which scales to -1 up to just under 1.
      const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
      const float high = white - previous;  // a first difference keeps the hiss bright
      previous = white;
      const float t = static_cast<float>(i) / rate;
      const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / decay) *
                        std::clamp((length - t) / 0.005f, 0.0f, 1.0f);
      // The difference of two such values can reach almost 2 either way, so halving brings it back
      // within -1 to 1.
      samples[first + i] += amplitude * env * high * 0.5f;
    }
  });
}

AudioClip::Part SynthBuilder::Finish() {
  // Moving the steps out leaves the builder empty. Indexes must run in order from 0 over the same
  // buffer: with three steps, 0 to 2 each add sound and return false, and 3 clamps and returns
  // true.
  return [steps = std::move(steps_)](std::size_t index, std::vector<float>& samples) {
    if (index < steps.size()) {
      steps[index](samples);
      return false;
    }
    // Clamping waits until all steps are summed: overlapping notes at 0.8 and 0.7 make 1.5, cut to
    // 1, while a later opposite sample could still have lowered the sum.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return true;
  };
}

void AddSynthRecipes(std::span<const SynthRecipe> recipes) {
  Registry& r = Recipes();
  std::lock_guard lock(r.mutex);
  for (const SynthRecipe& recipe : recipes) {
    const bool known = std::any_of(r.recipes.begin(), r.recipes.end(), [&](const SynthRecipe& k) {
      // Compares the text, as equal names may sit at different addresses.
      return std::string_view(k.name) == recipe.name;
    });
    if (!known) r.recipes.push_back(recipe);
  }
}

ClipRef NewSynthClip(std::string_view name) {
  Registry& r = Recipes();
  std::lock_guard lock(r.mutex);
  return MakeClip(r.recipes, name);
}

ClipRef SynthClip(std::string_view name) {
  Registry& r = Recipes();
  std::lock_guard lock(r.mutex);
  if (auto it = r.made.find(name); it != r.made.end()) return it->second;
  ClipRef clip = MakeClip(r.recipes, name);
  // The lock is held from lookup to insertion, so two threads asking at once get the same clip. An
  // unknown name is not stored, so it can succeed once its recipe is added.
  if (clip) r.made.emplace(std::string(name), clip);
  return clip;
}

std::vector<std::string> SynthClipNames() {
  Registry& r = Recipes();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const SynthRecipe& recipe : r.recipes) names.emplace_back(recipe.name);
  return names;
}

}  // namespace rw
