#include "pages/high_page.h"

#include "data/game_data.h"
#include "pages/game_control.h"
#include "score/game_score_script.h"

void HighPage::Start() {
  Adaptation();
}

void HighPage::Adaptation() {
  if (GameData::IsDebug) GameData::InAdShow = 1;
}

void HighPage::OnInit(GameControl* game, int PAGE_INDEX_, rw::TableRef /*Para*/) {
  if (!BeginOnInit(game, PAGE_INDEX_, "HighPage")) return;
  if (HighNum) {
    HighNum->init();
    HighNum->setNumber(GameData::getHighScore(GameData::scoreMode_Index));
  }
  StartIdlePage({450, 40, 550, -50}, nullptr, nullptr);
  ListenScoreButtons();
}
