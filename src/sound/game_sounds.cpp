#include "sound/game_sounds.h"

#include <cmath>
#include <cstdint>

#include "platform/synth.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Lengths, known before a clip is made.
constexpr float kShootSeconds = 0.18f;
constexpr float kBubbleSeconds = 0.12f;
constexpr float kNewRecordSeconds = 0.95f;
constexpr float kGameOverSeconds = 1.3f;
constexpr float kBeat = 0.6f;  // the music's: 100 beats a minute
constexpr float kMusicSeconds = 16 * kBeat;

rw::AudioClip::Part MakeShoot() {
  rw::SynthBuilder b;
  // A fast downward sweep with a breath of noise on top: a rope flung out.
  b.Add({0, 0.18f, [](float t) { return 1400.0f * std::exp(-t * 14.0f) + 180.0f; },
         rw::Wave::Triangle, 0.45f, 0.002f, 0.07f});
  b.Noise(0, 0.12f, 0.35f, 0.03f, 7);
  return b.Finish();
}

rw::AudioClip::Part MakeBubble() {
  rw::SynthBuilder b;
  // A rising sine blip, like a bubble popping up.
  b.Add({0, 0.12f, [](float t) { return 300.0f + 75000.0f * t * t; }, rw::Wave::Sine, 0.55f, 0.004f,
         0.05f});
  return b.Finish();
}

rw::AudioClip::Part MakeNewRecord() {
  rw::SynthBuilder b;
  const float notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    const float start = 0.1f * static_cast<float>(i);
    const float length = i == 3 ? 0.6f : 0.16f;
    b.Add({start, length, rw::FixedPitch(rw::Midi(notes[i])), rw::Wave::Square, 0.22f, 0.004f,
           i == 3 ? 0.25f : 0.1f});
    b.Add({start, length, rw::FixedPitch(rw::Midi(notes[i] + 12)), rw::Wave::Sine, 0.08f, 0.004f,
           0.08f});
  }
  return b.Finish();
}

rw::AudioClip::Part MakeGameOver() {
  rw::SynthBuilder b;
  const float notes[] = {67, 63, 60};  // G4 Eb4 C4
  for (int i = 0; i < 3; ++i) {
    const float start = 0.28f * static_cast<float>(i);
    const float length = i == 2 ? 0.72f : 0.3f;
    const float hz = rw::Midi(notes[i]);
    // A slow vibrato on the last note.
    auto freq = [hz, i](float t) {
      return i == 2 ? hz * (1.0f + 0.012f * std::sin(kTwoPi * 5.0f * t)) : hz;
    };
    b.Add({start, length, freq, rw::Wave::Triangle, 0.4f, 0.01f, i == 2 ? 0.35f : 0.2f});
    b.Add({start, length, rw::FixedPitch(hz / 2), rw::Wave::Sine, 0.18f, 0.01f, 0.3f});
  }
  return b.Finish();
}

rw::AudioClip::Part MakeMusic() {
  // 100 beats a minute, four chords of four beats: Am, F, C, G.
  rw::SynthBuilder b;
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
      b.Add({bar + static_cast<float>(beat) * kBeat / 2, kBeat / 2 - 0.02f,
             rw::FixedPitch(rw::Midi(note)), rw::Wave::Triangle, 0.2f, 0.005f, 0.18f});
    }
    for (float tone : chords[c].tones)  // a soft pad, faded out before the next chord
      b.Add({bar, 4 * kBeat - 0.05f, rw::FixedPitch(rw::Midi(tone)), rw::Wave::Sine, 0.05f, 0.3f,
             1.6f});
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
    b.Add({m[0] * kBeat, m[2] * kBeat - 0.03f, rw::FixedPitch(rw::Midi(m[1])), rw::Wave::Square,
           0.08f, 0.01f, 0.5f});
  return b.Finish();
}

// Effects first, the music last: the order the sound card makes them in.
constexpr rw::SynthRecipe kGameRecipes[] = {
    {"shoot", kShootSeconds, MakeShoot},
    {"bubble", kBubbleSeconds, MakeBubble},
    {"new_record", kNewRecordSeconds, MakeNewRecord},
    {"game_over", kGameOverSeconds, MakeGameOver},
    {"music", kMusicSeconds, MakeMusic},
};

}  // namespace

void RegisterGameSounds() {
  static const bool added = (rw::AddSynthRecipes(kGameRecipes), true);
  (void)added;
}
