#pragma once
// OverPage: the game-over page (index 3). Buttons: menu, play again,
// leaderboard, feedback and Facebook; an idle figure falls in from above
// the middle of the screen. A page change table with "Ad" = 1 (put in by
// the play page) shows an interstitial ad.

#include "pages/idle_page.h"
#include "engine/value.h"

class OverPage : public IdlePage {
 public:
  void Start() override;
  // Hides the feedback and Facebook buttons unless in-app promotion is on.
  void Adaptation();
  // Once: prompt, banner at design (410, 40), figure at (450, -50),
  // buttons, and the interstitial ad for "Ad" = 1.
  void OnInit(GameControl* game, int PAGE_INDEX, rw::TableRef Para);
  void Dispose();

  void MenuHandle();
  void PlayHandle();
  void RankHandle();
  // Bound to no button of the layout.
  void MoreHandle();

  GameButton* Menu = nullptr;
  GameButton* Play = nullptr;
  GameButton* Rank = nullptr;
  GameButton* FeedBackBtn = nullptr;
  GameButton* FaceBookBtn = nullptr;
};
