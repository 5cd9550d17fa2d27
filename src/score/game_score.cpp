#include "score/game_score.h"

#include "score/game_score_script.h"

void GameScore::init() {
  if (Num) Num->init();
}

void GameScore::SetScore(int Score) {
  // Called every game step; the digits change only with the number.
  if (Num && Score != Num->crrrentScore) Num->setNumber(Score);
}

int GameScore::GetScore() const {
  return Num ? Num->crrrentScore : 0;
}

void GameScore::Dispose() {
  Sprite::Dispose();
}
