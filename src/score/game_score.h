#pragma once
// GameScore: the display object around one digit row, for the play page.

#include "stage/sprite.h"

class GameScoreScript;

class GameScore : public Sprite {
 public:
  void init();
  // Shows Score; the same number again changes nothing.
  void SetScore(int Score);
  int GetScore() const;
  // Removes the handler and destroys its own scene object.
  void Dispose();

  GameScoreScript* Num = nullptr;  // the row inside, set by the scene set-up
};
