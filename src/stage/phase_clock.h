#pragma once
// The phase clock of the looping animations (BaseAnim, BaseSpriteAnim):
// `began` is the engine time their current phase began, 0 while it has not
// (engine time 0 means "timing not started"), so a phase begins on the first
// step that looks at it.

// Sets elapsed to the seconds since the phase began and returns true; on
// the step that begins the phase, sets began to now and returns false.
inline bool PhaseElapsed(float& began, float now, float& elapsed) {
  if (began == 0) {
    began = now;
    return false;
  }
  elapsed = now - began;
  return true;
}
