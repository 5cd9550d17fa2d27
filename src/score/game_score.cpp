#include "score/game_score.h"

#include "score/game_score_script.h"

void GameScore::init() {
  if (Num) Num->init();
}

void GameScore::SetScore(int Score) {
  if (Num) Num->setNumber(Score);
}

int GameScore::GetScore() const {
  return Num ? Num->crrrentScore : 0;
}

void GameScore::Dispose() {
  Sprite::Dispose();
}
