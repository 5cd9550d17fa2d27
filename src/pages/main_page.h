#pragma once
// MainPage: the play page. It runs one game: lays the level segments one
// after another to the right, owns the stick figure, turns each released
// touch into a rope shot, makes the camera follow the figure, counts the
// score as the distance the camera has travelled, shows the new-record
// window once when the score passes the stored best, pauses and resumes
// through the pause window, and ends the run when the figure falls off the
// bottom or drops too far behind, handing over to the game-over page.
//
// Units: design units (800 x 480 stage, y down) unless a name says world.
// The game step is the per-frame handler "DrawsUpdate" (one call = one game
// step); the camera's creep, the segment timing and every counter are in
// game steps.
//
// Sections: the page contract; the game step and its rules; pause and
// new-record windows; segments.

#include <optional>
#include <string>
#include <vector>

#include "engine/object_ref.h"
#include "engine/value.h"
#include "pages/page_interface.h"
#include "play/line.h"
#include "play/run_record.h"
#include "play/run_world.h"
#include "play/step_motion.h"

class Field;
class GameButton;
class GameScore;
class Human;
class Pausewin;
class newRecord;
class Point;

class MainPage : public PageInterface, public RunWorld {
 public:
  MainPage();

  // --- The page contract (called by the controller)
  // Once: sets PageName "MainPage", stores the controller and the index and
  // starts the run (initGame). Para is not used.
  void OnInit(GameControl* game, int PAGE_INDEX, rw::TableRef Para);
  // Clears the line pass's page, disposes the figure and the new-record
  // window, then the page base (which destroys the page with its segments).
  void Dispose();
  // The line pass: the figure's limbs and ropes, and the camera, where
  // the picture's time puts them between the last two steps.
  void draw();
  // Late per-frame step: the parts pinned to the screen's edges where the
  // screen's shape puts them, and the head image onto the head point.
  void LateUpdate() override;
  // The score at the top-right corner, the pause button at the top-left
  // one, the pause window's surface over the whole screen (on a screen
  // wider than the stage, that much further out).
  void PlaceEdgeParts();
  // On a screen wider than the stage at the start of a run: the sky of the
  // first segment once more behind it (a picture only), so the world does
  // not end in black at the screen's left edge.
  void LayBackdropBehind();

  // --- The game step (named message "DrawsUpdate")
  void DrawsUpdate();
  // Ends the run when the head is below design y 650 or more than 500
  // design units left of the screen centre c_x.
  void CheckHumanLife(float c_x, const Point& v);
  // A rope has just stuck: a short vibration when the switch is on
  // (kStickVibration milliseconds; felt where the host can vibrate).
  void FeelStick();
  static constexpr int kStickVibration = 30;
  // The score and the pause button, which live only for the run.
  void RemoveRunParts();
  void initGame();
  // A run to play instead of the player's taps (set before the page
  // starts; the game's "replay" setting, a watched run): its shots at their
  // steps from its random state. A watched run changes no score.
  static std::optional<RunRecord> Replay;
  // The Replay is watched (from the leaderboard window): a tap stops it and
  // its end goes back to the menu rather than to the game-over page.
  static bool Watching;
  // The table handed to the game-over page at the end of a run: "Ad" = 1
  // when the segment placed last has an index above 5 and a draw from the
  // engine's range [0, 10) is above 5 (4 times in 10). The end of the run
  // adds its "Score" and "NewBest" = 1 when that beat the stored best.
  rw::TableRef GameOverPara();

  // --- Pause and new record
  // Pause button released: opens the pause window unless it is open.
  void PuasedHandle();
  // Leaving the game (another window in front, a hidden page) pauses a run
  // as the pause button does, without its click, so that the player comes
  // back to the pause window rather than to a figure lost in a pit.
  void OnApplicationFocus(bool focusStatus) override;
  // The pause of a focus loss, also for a run that starts while the game
  // has no focus.
  void PauseForLeaving();
  void ShowPauseWins();
  // The pause window's closing animation has ended: resume, or with the
  // type Pausewin::kRestart or kMenu leave the run (LeaveRun).
  void PauseWinCloseHandle(const std::string& Type);
  // A run left from the pause window ends as a run end does for the best
  // score (kept if beaten, posted), without the game-over page: then a new
  // run (again) or the menu.
  void LeaveRun(bool again);
  // What every end of a run does (the figure gone, the step stopped, the
  // score a best-score candidate posted as designed, the run's parts
  // removed); returns the run's score.
  int EndRunForTheBest();
  void showNewRecord();
  // Named messages at the end of the new-record window's two tweens.
  void ShowNewScordWindows();
  void CloseNewScordWindows();

  // --- The first hint
  // A first-time player (no stored best score) sees the hint under the
  // camera from the start of the run until a rope of the figure sticks;
  // then it fades out over kHintFadeSteps game steps and goes. It says what
  // to tap, and its arrow points at the nearest block or bar ahead of the
  // head; the first tap on the sky (on no collision area) has it say, for
  // kMissSteps, that ropes stick only to blocks and bars.
  void ShowHint();
  void UpdateHint();
  // The arrow over the nearest block or bar ahead on the screen (hidden
  // when there is none).
  void PointHint(rw::GameObject& hint_object);
  // A rope was fired at Human::xmouse, ymouse.
  void HintTapped();
  // The sky message instead of the hint's text, or back.
  void ShowMiss(rw::GameObject& hint_object, bool miss);
  static constexpr int kMissSteps = 75;  // 2.5 s at 30 steps a second
  // The hint's text in design y: below the blocks and bars, which its
  // arrow points at from above.
  static constexpr float kHintY = 330;
  // Hidden while the pause window is open.
  void SetHintShown(bool shown);
  void RemoveHint();
  static constexpr int kHintFadeSteps = 20;

  // --- Segments (RunWorld: addNextFields, RemoveFirstField and the areas)
  // A segment out of play: kept while a screen wider than the stage still
  // shows it (its areas are gone), else disposed.
  void RetireField(Field* f) override;

  // --- Template values (set by the page template)
  std::string Pausewin_link = "Pausewin";
  std::string Human_link = "Human";
  std::string GameScore_link = "GameScore";
  std::string Gamepause_link = "Gamepause";
  std::string record_link = "newRecord";
  std::string Hint_link = "Hint";

  // --- State
  Pausewin* Pausewin_Obj = nullptr;
  GameScore* GameScore_Obj = nullptr;
  GameButton* Gamepause_Obj = nullptr;
  ::newRecord* newRecord_Obj = nullptr;  // while the new-record window is shown
  // The window has been shown in this run, or there is no stored best score.
  bool newRecord = false;
  bool Paused = false;
  int HighScore = 0;         // the stored best score at the start of the run
  StepMotion camera_motion;  // the camera's x after each step
  rw::ObjectRef hint;        // the first hint while it shows
  int hint_fade = 0;         // game steps of the fade done; 0 while the hint is whole
  int hint_steps_ = 0;       // game steps the hint has shown (its arrow's bob)
  bool miss_said_ = false;   // the sky message has been shown in this run
  int miss_steps_ = 0;       // game steps the sky message still shows
  // Segments out of play that a screen wider than the stage still shows
  // (their areas are gone), oldest first.
  std::vector<Field*> leaving_;
  float placed_side_ = 0;               // ScreenAdaptation::side_width of PlaceEdgeParts
  bool behind_laid_ = false;            // LayBackdropBehind has laid its sky
  bool was_stuck_[2] = {false, false};  // each rope stuck at the last step
  // This run as it is played (or as it is replayed), and the next shot of
  // a replay.
  RunRecord run_;
  std::optional<RunRecord> replaying_;
  bool watching_ = false;
  // A watched run ends (tap or its end): back to the menu.
  void StopWatching();
  std::size_t replay_next_ = 0;
};
