#pragma once
// IdlePage: what the menu, game-over and high-score pages share. Each
// drops an idle stick figure into the top of the screen once it has slid
// in and lets the player swing it about: every released touch fires a rope
// at the released point. The figure swings on the page's collision areas
// until it falls out of the bottom (design y 500), after which the page
// shows no figure. Nothing here is virtual; the page kinds declare their own
// OnInit and call these parts, and share this Dispose.

#include <optional>
#include <string>

#include "pages/page_interface.h"
#include "pages/side_scenery.h"
#include "play/line.h"

class GameButton;
class Human;

class IdlePage : public PageInterface {
 public:
  IdlePage();

  // One step of the idle figure (named message "DrawsUpdate").
  void DrawsUpdate();
  // Removes the figure once its head is below design y 500.
  void CheckHumanLife();
  // The line pass: the figure's limbs and ropes, if there is a figure.
  void draw();
  // Late per-frame step: the scenery beside the stage as wide as the
  // screen needs, and the head image onto the head point.
  void LateUpdate() override;
  // Clean-up, the same on the three pages: clears the line pass's page,
  // disposes the figure and its areas, then the base Dispose.
  void Dispose();

  // The buttons the idle pages share (each binds those its layout shows):
  // back to the menu, a new run, the leaderboard; MoreHandle is bound to no
  // button of the layouts.
  void MenuHandle();
  void PlayHandle();
  void RankHandle();
  void MoreHandle();

  // --- Template values (set by the page template)
  std::string Human_link = "Human";
  // The page's collision areas for the figure and its ropes.
  SceneObjectList areas;

  // The idle figure; null before OnInit and once it has fallen out.
  Human* human = nullptr;

 protected:
  // A page's places in design units: its banner's position and its
  // figure's offset.
  struct Places {
    float banner_x, banner_y;
    float figure_x, figure_y;
  };
  // OnInit's middle part, alike on the three pages: the page becomes the
  // one whose lines are drawn; the feedback and Facebook buttons (null on a
  // page without them) take their handlers; one of the two prompts (each
  // with its own conditions); the banner; then the figure (StartFigure).
  void StartIdlePage(const Places& places, GameButton* feedback, GameButton* facebook);
  // Deactivates the feedback and Facebook buttons when in-app promotion is
  // off (forced on in debug builds).
  static void HidePromotionButtons(GameButton* feedback, GameButton* facebook);
  // Listens for "mouse_up" on button (when present) with handler, and lets
  // the button take presses: a once-click button released while the page
  // was still sliding in switched itself off with nobody listening.
  template <class Page>
  void Listen(GameButton* button, void (Page::*handler)());

  // The same areas as a list; made by StartFigure, gone after Dispose.
  std::optional<SceneObjectList> areas_ary;
  SideScenery side_scenery_;

 private:
  // Copies the areas, makes the figure shifted by (offset_x, offset_y)
  // design units, allows drawing and starts the step.
  void StartFigure(float offset_x, float offset_y);
};

#include "stage/event_handler.h"
#include "stage/events.h"
#include "stage/game_button.h"

template <class Page>
void IdlePage::Listen(GameButton* button, void (Page::*handler)()) {
  if (!button) return;
  ListenRelease(button, static_cast<Page*>(this), handler);
  button->Enabled();
}
