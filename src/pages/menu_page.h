#pragma once
// MenuPage: the first page (index 1). Buttons: play, leaderboard,
// high-score page, feedback and Facebook; an idle figure falls in from
// above the left of the screen.

#include "engine/value.h"
#include "pages/idle_page.h"

class MenuPage : public IdlePage {
 public:
  // Start step: the page's adaptation.
  void Start() override;
  // Hides the feedback and Facebook buttons unless in-app promotion is on.
  void Adaptation();
  // Once: prompt, banner at design (410, 40), figure at (40, -50), buttons.
  void OnInit(GameControl* game, int PAGE_INDEX, rw::TableRef Para);

  void HighHandle();

  // Buttons, found in the page template by these names.
  GameButton* Go = nullptr;
  GameButton* Rank = nullptr;
  GameButton* High = nullptr;
  GameButton* FeedBackBtn = nullptr;
  GameButton* FaceBookBtn = nullptr;
};
