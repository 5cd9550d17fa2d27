#include "pages/menu_page.h"

#include "data/game_data.h"
#include "pages/game_control.h"
#include "stage/screen_adaptation.h"

void MenuPage::Start() {
  Adaptation();
}

void MenuPage::Adaptation() {
  AdapteInterface::Adaptation();
  HidePromotionButtons(FeedBackBtn, FaceBookBtn);
}

void MenuPage::OnInit(GameControl* game, int PAGE_INDEX_, rw::TableRef Para) {
  (void)Para;
  if (init) return;
  init = true;
  PageName = "MenuPage";
  PageInterface::OnInit(game, PAGE_INDEX_);
  ScreenAdaptation::Page = this;
  Listen<PageInterface>(FeedBackBtn, &PageInterface::FeedBackHandle);
  Listen<PageInterface>(FaceBookBtn, &PageInterface::FaceBookHandle);
  ShowPromptAndBanner(410, 40);
  StartFigure(40, -50);
  Listen<MenuPage>(Go, &MenuPage::PlayHandle);
  Listen<MenuPage>(Rank, &MenuPage::RankHandle);
  Listen<MenuPage>(High, &MenuPage::HighHandle);
}

void MenuPage::Dispose() {
  DisposeFigure();
  PageInterface::Dispose();
}

void MenuPage::HighHandle() {
  PlayClick();
  if (Control) Control->GoToPage(GameControl::HIGH_INDEX, nullptr);
}
