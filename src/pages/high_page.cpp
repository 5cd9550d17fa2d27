#include "pages/high_page.h"

#include "data/game_data.h"
#include "pages/game_control.h"
#include "score/game_score_script.h"
#include "stage/screen_adaptation.h"

void HighPage::Start() {
  Adaptation();
}

void HighPage::Adaptation() {
  if (GameData::IsDebug) GameData::InAdShow = 1;
}

void HighPage::OnInit(GameControl* game, int PAGE_INDEX_, rw::TableRef Para) {
  (void)Para;
  if (init) return;
  init = true;
  PageName = "HighPage";
  PageInterface::OnInit(game, PAGE_INDEX_);
  if (HighNum) {
    HighNum->init();
    HighNum->setNumber(GameData::getHighScore(GameData::scoreMode_Index));
  }
  ScreenAdaptation::Page = this;
  ShowPromptAndBanner(450, 40);
  StartFigure(550, -50);
  Listen<HighPage>(Menu, &HighPage::MenuHandle);
  Listen<HighPage>(Play, &HighPage::PlayHandle);
  Listen<HighPage>(Rank, &HighPage::RankHandle);
}

void HighPage::Dispose() {
  DisposeFigure();
  PageInterface::Dispose();
}
