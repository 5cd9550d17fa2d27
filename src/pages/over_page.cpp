/*
 * Fills the game-over page once from the page-change table and hands the run's score on to
 * sharing. OnInit keeps that score in RunScore, which feeds the digit row at once and ShareHandle
 * later.
 */
#include "pages/over_page.h"

#include "bridge/platform_bridge.h"
#include "data/game_data.h"
#include "pages/game_control.h"
#include "score/game_score_script.h"

void OverPage::Start() {
  Adaptation();
}

void OverPage::Adaptation() {
  AdapteInterface::Adaptation();
  HidePromotionButtons(FeedBackBtn, FaceBookBtn);
}

void OverPage::OnInit(GameControl* game, int PAGE_INDEX_, rw::TableRef Para) {
  if (!BeginOnInit(game, PAGE_INDEX_, "OverPage")) return;
  StartIdlePage({410, 40, 450, -50}, FeedBackBtn, FaceBookBtn);
  ListenScoreButtons();
  Listen<OverPage>(Share, &OverPage::ShareHandle);
  // A missing table, a missing key and a value that is not an integer all read as 0, so such a
  // page shows score 0, no ad and no mark.
  auto para_int = [&Para](const char* key) {
    const rw::Value* v = Para ? Para->Find(key) : nullptr;
    return v && v->IsInt() ? v->AsInt() : 0;
  };
  if (para_int("Ad") == 1) GameData::ShowInterstitial();
  RunScore = para_int("Score");
  if (ScoreNum) {
    ScoreNum->init();
    ScoreNum->setNumber(RunScore);
  }
  if (BestNum) {
    BestNum->init();
    BestNum->setNumber(GameData::getHighScore(GameData::scoreMode_Index));
  }
  if (NewBest) NewBest->SetActive(para_int("NewBest") == 1);
}

void OverPage::ShareHandle() {
  PlayClick();
  const int score = RunScore;
  OnBridge([score](auto& b) { b.ShowShare(score); }, WrongBridge::kSkipped);
}
