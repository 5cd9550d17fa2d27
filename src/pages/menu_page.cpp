/*
 * Sets up the menu page once: BeginOnInit turns a repeated call away, StartIdlePage does the
 * set-up shared with the game-over page, and then the page's own three buttons are tied to their
 * handlers.
 */
#include "pages/menu_page.h"

#include "data/game_data.h"
#include "pages/game_control.h"

void MenuPage::Start() {
  Adaptation();
}

void MenuPage::Adaptation() {
  AdapteInterface::Adaptation();
  HidePromotionButtons(FeedBackBtn, FaceBookBtn);
}

void MenuPage::OnInit(GameControl* game, int PAGE_INDEX_, rw::TableRef /*Para*/) {
  if (!BeginOnInit(game, PAGE_INDEX_, "MenuPage")) return;
  StartIdlePage({410, 40, 40, -50}, FeedBackBtn, FaceBookBtn);
  Listen<MenuPage>(Go, &MenuPage::PlayHandle);
  Listen<MenuPage>(Rank, &MenuPage::RankHandle);
  Listen<MenuPage>(High, &MenuPage::HighHandle);
}

void MenuPage::HighHandle() {
  PlayClick();
  if (Control) Control->GoToPage(GameControl::HIGH_INDEX, nullptr);
}
