#pragma once
// ScorePage: what the game-over and high-score pages share besides the
// idle figure: a score shown in digit rows and three buttons, back to the
// menu, a new run and the leaderboard.

#include "pages/idle_page.h"

class ScorePage : public IdlePage {
 public:
  GameButton* Menu = nullptr;
  GameButton* Play = nullptr;
  GameButton* Rank = nullptr;

 protected:
  // The three buttons take their handlers (a page without one of them in
  // its layout leaves it null).
  void ListenScoreButtons() {
    Listen<IdlePage>(Menu, &IdlePage::MenuHandle);
    Listen<IdlePage>(Play, &IdlePage::PlayHandle);
    Listen<IdlePage>(Rank, &IdlePage::RankHandle);
  }
};
