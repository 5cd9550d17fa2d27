#pragma once
// A small synthesizer for sound clips made from code, and the recipes it
// knows by name. A clip is made when its samples are first needed, or a
// part at a time beforehand (AudioClip::MakePart; the clip itself, with its
// length, is there at once), and then kept for the process. The same recipe
// gives the same samples on every run: no clock and no shared random
// generator. The game's recipes are its own (sound/game_sounds.h); a sound
// device makes the clips of every recipe added before it opens ahead of
// their first play.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace rw {

constexpr int kSynthSampleRate = 44100;

enum class Wave { Sine, Triangle, Square };

// One note.
struct Voice {
  float start = 0;                        // seconds into the clip
  float length = 0.2f;                    // seconds, release included
  std::function<float(float)> frequency;  // Hz at t seconds into the note
  Wave wave = Wave::Sine;
  float amplitude = 0.3f;
  float attack = 0.005f;  // seconds
  float decay = 0.3f;     // seconds to fall to 1/e after the attack; 0 = hold
};

// The frequency of a MIDI note number (69 = A4, 440 Hz).
float Midi(float note);
// A frequency that stays hz.
std::function<float(float)> FixedPitch(float hz);

// A clip's recipe: each voice and noise burst added is one part of the
// clip, made when the clip is (AudioClip), in the order added; a last part
// clamps the sum.
class SynthBuilder {
 public:
  void Add(const Voice& v);
  // A burst of filtered noise (a hat or a whoosh); its own generator, seeded per call.
  void Noise(float start, float length, float amplitude, float decay, std::uint32_t seed);
  AudioClip::Part Finish();

 private:
  std::vector<std::function<void(std::vector<float>&)>> steps_;
};

// A named clip: its length, known before it is made, and its parts.
struct SynthRecipe {
  const char* name;
  float seconds;
  AudioClip::Part (*make)();
};

// Adds recipes to those the clips below are made from, after the ones
// added before; a name known already keeps its first recipe.
void AddSynthRecipes(std::span<const SynthRecipe> recipes);
// The clip of that name, or nullptr for an unknown name. Each is made
// once for the process.
ClipRef SynthClip(std::string_view name);
// A clip of that name of its own, not yet made (to compare ways of making it).
ClipRef NewSynthClip(std::string_view name);
// The names of the recipes, in the order they were added.
std::vector<std::string> SynthClipNames();

}  // namespace rw
