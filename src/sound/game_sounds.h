#pragma once
// The game's sound clips, recipes for the platform's synthesizer
// (platform/synth.h), as the image recipes are art/'s:
//   "shoot"       a short falling whip for a fired rope        (~0.18 s)
//   "bubble"      a rising blip for button clicks              (~0.12 s)
//   "new_record"  a rising four-note fanfare                   (~0.9 s)
//   "game_over"   a falling three-note phrase                  (~1.3 s)
//   "music"       a calm loop (bass, chords, hats) that repeats seamlessly (9.6 s)

// Adds the game's recipes to the synthesizer's (once; again does nothing).
// The executable does it before the sound device opens, so that the device
// makes the clips ahead of their first play; the sound players do it too.
void RegisterGameSounds();
