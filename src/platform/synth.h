#pragma once
// The game's sound clips, synthesized from code when their samples are
// first needed, or a voice at a time beforehand (AudioClip::MakePart; the
// clip itself, with its length, is there at once) and then kept for the
// process:
//   "shoot"       a short falling whip for a fired rope        (~0.18 s)
//   "bubble"      a rising blip for button clicks              (~0.12 s)
//   "new_record"  a rising four-note fanfare                   (~0.9 s)
//   "game_over"   a falling three-note phrase                  (~1.3 s)
//   "music"       a calm loop (bass, chords, hats) that repeats seamlessly (9.6 s)
// Same output on every run: no clock and no shared random generator.

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace rw {

constexpr int kSynthSampleRate = 44100;

// The clip of that name, or nullptr for an unknown name. Each is made
// once for the process.
ClipRef SynthClip(std::string_view name);
// A clip of that name of its own, not yet made (to compare ways of making it).
ClipRef NewSynthClip(std::string_view name);
std::vector<std::string> SynthClipNames();

}  // namespace rw
