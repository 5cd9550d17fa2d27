#pragma once
// OverPage: the game-over page (index 3). Buttons: menu, play again,
// leaderboard, feedback and Facebook; an idle figure falls in from above
// the middle of the screen. A page change table with "Ad" = 1 (put in by
// the play page) shows an interstitial ad. The page tells how the run
// went: its "Score" and the best score in two digit rows, and a mark when
// "NewBest" is 1 (the run beat the best stored before it). Share hands the
// run's score to the host's share command (the host adds share_url).

#include "engine/value.h"
#include "pages/score_page.h"

class GameScoreScript;

class OverPage : public ScorePage {
 public:
  void Start() override;
  // Hides the feedback and Facebook buttons unless in-app promotion is on.
  void Adaptation();
  // Once: prompt, banner at design (410, 40), figure at (450, -50),
  // buttons, and the interstitial ad for "Ad" = 1.
  void OnInit(GameControl* game, int PAGE_INDEX, rw::TableRef Para);

  GameButton* FeedBackBtn = nullptr;
  GameButton* FaceBookBtn = nullptr;
  GameButton* Share = nullptr;
  // Click sound, then the host shares the run's score.
  void ShareHandle();
  int RunScore = 0;                     // the run's score ("Score" of the page change)
  GameScoreScript* ScoreNum = nullptr;  // this run's score
  GameScoreScript* BestNum = nullptr;   // the stored best score
  rw::GameObject* NewBest = nullptr;    // the "new best" mark, shown when the run beat it
};
