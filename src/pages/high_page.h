#pragma once
// HighPage: the high-score page (index 4). Shows the stored best score of
// the current score mode with a digit row; buttons: menu, play,
// leaderboard; an idle figure falls in from above the right of the screen.

#include "engine/value.h"
#include "pages/score_page.h"

class GameScoreScript;

class HighPage : public ScorePage {
 public:
  void Start() override;
  void Adaptation();
  // Once: the best score, prompt, banner at design (450, 40), figure at
  // (550, -50), buttons.
  void OnInit(GameControl* game, int PAGE_INDEX, rw::TableRef Para);

  // The digit row of the best score.
  GameScoreScript* HighNum = nullptr;
};
