// The play page (MainPage): one run from the figure's start to game over.
//
// Sections: set-up (OnInit, initGame); the per-frame step (DrawsUpdate,
// the figure's life, game over); drawing and Dispose; pause and focus; the
// new-record window; the teaching hint; the segments (adding the next,
// removing the first) and their collision areas.

#include "pages/main_page.h"

#include <algorithm>
#include <cmath>

#include "bridge/platform_bridge.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "pages/game_control.h"
#include "pages/pausewin.h"
#include "pages/run_report.h"
#include "play/field.h"
#include "play/human.h"
#include "play/point.h"
#include "play/vec.h"
#include "play/wire.h"
#include "score/game_score.h"
#include "score/game_score_script.h"
#include "sound/sound_base.h"
#include "stage/coordinate_system.h"
#include "stage/event_handler.h"
#include "stage/events.h"
#include "stage/game_button.h"
#include "stage/screen_adaptation.h"

namespace {

// Plays a sound on the controller's effect player, if there is one.
void Play(GameControl* control, int id) {
  if (control && control->Sound) control->Sound->PlaySound(id, 1, 0);
}

}  // namespace

MainPage::MainPage() {
  // onEnterFrame and the tweens' oncomplete name these messages as strings, so a name has to be
  // changed in both places.
  OnMessage("DrawsUpdate", [this](const rw::Value&) { DrawsUpdate(); });
  OnMessage("ShowNewScordWindows", [this](const rw::Value&) { ShowNewScordWindows(); });
  OnMessage("CloseNewScordWindows", [this](const rw::Value&) { CloseNewScordWindows(); });
  OnMessage("PauseWinCloseHandle",
            [this](const rw::Value& type) { PauseWinCloseHandle(type.AsString()); });
}

void MainPage::OnInit(GameControl* game, int PAGE_INDEX_, rw::TableRef /*Para*/) {
  if (!BeginOnInit(game, PAGE_INDEX_, "MainPage")) return;
  initGame();
}

std::optional<RunRecord> MainPage::Replay;
bool MainPage::Watching = false;

void MainPage::initGame() {
  rw::Engine& engine = gameObject()->engine();
  rw::GameObject* camera = engine.main_camera();
  SetWorldRoot(gameObject());
  // The run draws its random numbers (the figure's links) from here on:
  // its record keeps where the generator stood.
  replaying_ = std::move(Replay);
  Replay.reset();
  watching_ = replaying_ && Watching;
  Watching = false;
  // The tap that asked to watch is not the one that stops it.
  if (watching_) _MouseState = 1;
  replay_next_ = 0;
  run_ = RunRecord{};
  if (replaying_) {
    engine.random().Restore(replaying_->start);
    run_.shots = replaying_->shots;  // the record of a replay is its own
  }
  run_.start = engine.random().state();
  GameData::HideAd();
  HighScore = GameData::getHighScore(GameData::scoreMode_Index);
  if (HighScore <= 0) newRecord = true;
  Paused = false;
  Fields_InAry.clear();
  areas.clear();

  if (rw::GameObject* o = engine.Instantiate(GameScore_link, camera)) {
    GameScore_Obj = o->GetBehaviour<GameScore>();
    if (GameScore_Obj) GameScore_Obj->init();
  }
  if (rw::GameObject* o = engine.Instantiate(Gamepause_link, camera)) {
    Gamepause_Obj = o->GetBehaviour<GameButton>();
    ListenRelease(Gamepause_Obj, this, &MainPage::PuasedHandle);
  }
  PlaceEdgeParts();
  ScreenAdaptation::Page = this;
  addNextFields();
  LayBackdropBehind();
  MakeFigure(Human_link);
  if (HighScore <= 0) ShowHint();
  ScreenAdaptation::CanDraw = true;
  onEnterFrame("DrawsUpdate", nullptr);
  // The player may have left during the slide into the run (Play, then
  // another window at once): the run starts paused, not without them.
  if (!engine.has_focus()) PauseForLeaving();
}

void MainPage::DrawsUpdate() {
  if (!human || !ScreenAdaptation::CanDraw || Paused) return;
  rw::Engine& engine = gameObject()->engine();
  StepFigure();
  FeelStick();
  UpdateHint();
  ++run_.steps;

  if (replaying_) {
    // The recorded shots at their steps; the player's taps shoot nothing,
    // and one stops a watched run.
    if (watching_ && _MouseState == 0) return StopWatching();
    _MouseState = 1;
    const auto& shots = replaying_->shots;
    while (replay_next_ < shots.size() && shots[replay_next_].step == run_.steps) {
      Human::xmouse = shots[replay_next_].x;
      Human::ymouse = shots[replay_next_].y;
      human->fire();
      Play(Control, GameConfig::ShootClip);
      ++replay_next_;
    }
  } else if (_MouseState == 0) {
    _MouseState = 1;
    human->FireAtPointer(engine);
    run_.shots.push_back({run_.steps, Human::xmouse, Human::ymouse});
    Play(Control, GameConfig::ShootClip);
    HintTapped();
  }

  // The camera object says where the camera stands (a page change or a
  // test may have moved it); the world moves it on.
  rw::GameObject* camera = engine.main_camera();
  camera_x = camera ? camera->position().x : 0;
  const Followed step = FollowFigure(ScreenAdaptation::side_width);
  if (camera) {
    camera->SetPosition({camera_x, 0, -10});
    camera_motion.Stepped(engine.precise_time());
    camera_motion.Add(camera_x, 0);
  }
  const float c_x = step.c_x;
  const int score = step.score;
  const Point& v = step.head;

  if (!newRecord && HighScore < score) {
    newRecord = true;
    showNewRecord();
  }
  if (GameScore_Obj) GameScore_Obj->SetScore(score);
  // A segment out of play still shows while it is on the screen.
  const float side = ScreenAdaptation::side_width;
  while (!leaving_.empty() && c_x - leaving_.front()->x() > 900 + side) {
    leaving_.front()->Dispose();
    leaving_.erase(leaving_.begin());
  }
  CheckHumanLife(c_x, v);
}

void MainPage::FeelStick() {
  const Wire* wires[2] = {human->left_wire, human->right_wire};
  bool stuck_now = false;
  for (int i = 0; i < 2; ++i) {
    const bool stuck = wires[i] && wires[i]->hit > 0;
    stuck_now = stuck_now || (stuck && !was_stuck_[i]);
    was_stuck_[i] = stuck;
  }
  if (stuck_now && GameData::vibrate)
    OnBridge([](auto& b) { b.Vibrate(kStickVibration); }, WrongBridge::kSkipped);
}

void MainPage::RemoveRunParts() {
  // Called at the end of a run and again by Dispose; the nulled pointers make the second call do
  // nothing.
  if (GameScore_Obj) {
    GameScore_Obj->Dispose();
    GameScore_Obj = nullptr;
  }
  if (Gamepause_Obj) {
    gameObject()->engine().Destroy(Gamepause_Obj->gameObject());
    Gamepause_Obj = nullptr;
  }
}

void MainPage::CheckHumanLife(float c_x, const Point& v) {
  if (!human) return;
  // A replayed run also ends at its record's last step: there the figure
  // fell, or the player left the run from the pause window.
  const bool record_done = replaying_ && run_.steps >= replaying_->steps;
  if (!Fell(c_x, v) && !record_done) return;
  const int score = EndRunForTheBest();
  if (Fields_InAry.size() > 1) {
    Fields_InAry.back()->Dispose();
    Fields_InAry.pop_back();
  }
  GameData::ShowAd();
  rw::TableRef Para = GameOverPara();
  Para->Set("Score", score);
  if (score > HighScore) Para->Set("NewBest", 1);
  if (watching_) return StopWatching();
  if (Control) Control->GoToPage(GameControl::OVER_INDEX, Para);
  Play(Control, GameConfig::GameOverClip);
}

int MainPage::EndRunForTheBest() {
  RunReport::end_state = EndStateHash(*human);
  human->Dispose();
  human = nullptr;
  RemoveHint();
  RemoveEnterFrame();
  const int score = GameScore_Obj && GameScore_Obj->Num ? GameScore_Obj->Num->crrrentScore : 0;
  run_.score = score;
  GameData::LastRunRecord = run_.Format();
  if (replaying_) {
    // A replay ends where its record did, or it was not the same run.
    if (run_.steps != replaying_->steps || score != replaying_->score)
      rw::LogInfo("play", "the replay ended at step " + std::to_string(run_.steps) + " with " +
                              std::to_string(score) + ", its record at step " +
                              std::to_string(replaying_->steps) + " with " +
                              std::to_string(replaying_->score));
  } else {
    // The record of a new best goes with its score post.
    if (score > GameData::getHighScore(GameData::scoreMode_Index)) {
      GameData::BestRunRecord = GameData::LastRunRecord;
      GameData::SaveStringPrefs("BestRun", GameData::BestRunRecord);
    }
    GameData::saveHighSore(GameData::scoreMode_Index, score, true);
  }
  RunReport::RunEnded(score);
  RemoveRunParts();
  return score;
}

void MainPage::LeaveRun(bool again) {
  if (!human) return;
  // The best score as at the end of a run: kept if beaten, posted as then.
  EndRunForTheBest();
  if (!Control) return;
  if (again) {
    Control->GoToPage(GameControl::MAIN_INDEX, nullptr);
  } else {
    Control->BackToPage(GameControl::MENU_INDEX, nullptr);
  }
}

void MainPage::StopWatching() {
  watching_ = false;
  replaying_.reset();
  Paused = true;  // no more steps while the page slides away
  if (Control) Control->GoToPage(GameControl::MENU_INDEX, rw::ParamTable::Make());
}

rw::TableRef MainPage::GameOverPara() {
  rw::TableRef Para = rw::ParamTable::Make();
  // Both conditions must hold. field_index goes back to 0 at max_field, so it is the place in the
  // cycle and not a count of the segments passed.
  if (field_index > 5 && gameObject()->engine().RandomRange(0, 10) > 5) Para->Set("Ad", 1);
  return Para;
}

void MainPage::LateUpdate() {
  if (placed_side_ != ScreenAdaptation::side_width) PlaceEdgeParts();
  if (human) human->draw2();
}

void MainPage::PlaceEdgeParts() {
  const float side = ScreenAdaptation::side_width;
  placed_side_ = side;
  // Design points of the screen where the camera stands now (at the start
  // of a run it stands at the origin: the design point itself).
  rw::GameObject* camera = gameObject()->engine().main_camera();
  const rw::Vec3 at = camera ? camera->position() : rw::Vec3{};
  const auto place = [&at](rw::GameObject* o, float x, float y) {
    o->SetPosition({at.x + CoordinateSystem::FlashXToWorldX(x) / 100,
                    at.y + CoordinateSystem::FlashYToWorldY(y) / 100, 0});
  };
  if (GameScore_Obj) place(GameScore_Obj->gameObject(), 780 + side, 28);
  if (Gamepause_Obj) place(Gamepause_Obj->gameObject(), 30 - side, 28);
  if (Pausewin_Obj && Pausewin_Obj->Black)
    Pausewin_Obj->Black->gameObject()->SetLocalScale({(800 + 2 * side) / 800, 1, 1});
  if (side > 0) LayBackdropBehind();
}

void MainPage::LayBackdropBehind() {
  if (behind_laid_ || !(ScreenAdaptation::side_width > 0) || Fields_InAry.empty()) return;
  // Only while the start of the world can still be on the screen.
  Field* first = Fields_InAry.front();
  if (first->x() > 400) return;
  const rw::GameObject* sky = first->gameObject()->FindChild("sky");
  if (!sky || !sky->renderer()) return;
  behind_laid_ = true;
  rw::GameObject* o = gameObject()->engine().CreateObject("sky_behind", gameObject());
  rw::Vec3 p = first->gameObject()->localPosition();
  p.x -= 8;
  p.z = sky->localPosition().z;
  o->SetLocalPosition(p);
  rw::SpriteRenderer& r = o->AddRenderer();
  r = *sky->renderer();
  r.size.x = 8;  // ends where the first segment begins
}

void MainPage::draw() {
  if (!human) return;
  human->draw();
  // The camera scrolls with the figure: between the same two steps.
  rw::Engine& engine = gameObject()->engine();
  rw::GameObject* camera = engine.main_camera();
  if (camera && camera_motion.size() == 1) {
    const rw::Vec3 at = camera->position();
    // Only the drawn x is blended between two steps. The camera's own position, from which the
    // score and the segments are worked out, stays as the last step left it.
    engine.DrawAt(camera, {camera_motion.At(0, camera_motion.Alpha(engine)).x, at.y, at.z});
  }
}

void MainPage::Dispose() {
  rw::Engine& engine = gameObject()->engine();
  ScreenAdaptation::Page = nullptr;
  if (human) {
    human->Dispose();
    human = nullptr;
  }
  if (newRecord_Obj) {
    engine.Destroy(newRecord_Obj->gameObject());
    newRecord_Obj = nullptr;
  }
  // Normally gone with the end of the run; they hang under the camera, so
  // they would outlive the page otherwise.
  RemoveRunParts();
  if (Pausewin_Obj) {
    Pausewin_Obj->Dispose();
    Pausewin_Obj = nullptr;
  }
  RemoveHint();
  Fields_InAry.clear();
  leaving_.clear();
  areas.clear();
  PageInterface::Dispose();
}

void MainPage::PuasedHandle() {
  // Another press during a pause would open a second window and lose the pointer to the first.
  if (Paused) return;
  GameData::ShowAd();
  Play(Control, GameConfig::BubbleClip);
  Paused = true;
  ShowPauseWins();
}

void MainPage::OnApplicationFocus(bool focusStatus) {
  // A loss of focus before the page is initialised needs no answer here, because initGame looks at
  // the focus itself at its end.
  if (focusStatus || !init) return;
  PauseForLeaving();
}

void MainPage::PauseForLeaving() {
  // Without a figure there is no run to pause, as after its end while the page is still there.
  if (!human || Paused) return;
  GameData::ShowAd();
  Paused = true;
  ShowPauseWins();
}

void MainPage::ShowPauseWins() {
  rw::Engine& engine = gameObject()->engine();
  rw::GameObject* camera = engine.main_camera();
  rw::GameObject* o = engine.Instantiate(Pausewin_link, camera);
  Pausewin_Obj = o ? o->GetBehaviour<Pausewin>() : nullptr;
  if (!Pausewin_Obj) {
    // Without a window nothing could ever resume the game.
    Paused = false;
    return;
  }
  const rw::Vec3 at = camera ? camera->position() : rw::Vec3{};
  o->SetPosition({at.x, at.y, 0});
  Pausewin_Obj->Game = this;
  PlaceEdgeParts();  // its surface covers the whole screen
  if (!Pausewin_Obj->init()) {
    // No window identifier was free: nothing opened, so nothing could resume.
    engine.Destroy(o);
    Pausewin_Obj = nullptr;
    Paused = false;
    return;
  }
  // The window says what to do now; the hint, half under it, waits.
  SetHintShown(false);
}

void MainPage::PauseWinCloseHandle(const std::string& Type) {
  if (Pausewin_Obj) {
    Pausewin_Obj->Dispose();
    Pausewin_Obj = nullptr;
  }
  GameData::HideAd();
  if (Type == Pausewin::kRestart || Type == Pausewin::kMenu) {
    LeaveRun(Type == Pausewin::kRestart);
    return;
  }
  Paused = false;
  SetHintShown(true);
  // Left while the window was closing: back to it, not to a lost run.
  if (!gameObject()->engine().has_focus()) PauseForLeaving();
}

void MainPage::showNewRecord() {
  rw::Engine& engine = gameObject()->engine();
  Play(Control, GameConfig::HighScoreClip);
  newRecord = true;
  rw::GameObject* camera = engine.main_camera();
  rw::GameObject* o = engine.Instantiate(record_link, camera);
  // The :: picks the class; inside MainPage the plain name newRecord is the flag.
  newRecord_Obj = o ? o->GetBehaviour<::newRecord>() : nullptr;
  if (!newRecord_Obj) return;
  const rw::Vec3 at = camera ? camera->position() : rw::Vec3{};
  o->SetPosition({at.x, at.y, 0});
  newRecord_Obj->init();
  // The notice grows from a tenth of its size. The finished tween sends ShowNewScordWindows, which
  // waits 0.2 and shrinks it to nothing, and that tween's end sends CloseNewScordWindows, which
  // destroys it: 0.6 + 0.2 + 0.6, or 1.4 in all.
  rw::TweenParams p;
  p.Axes({0.1f, 0.1f, 0.1f});
  p.time = 0.6f;
  p.ease = rw::Ease::OutBack;
  p.oncomplete = "ShowNewScordWindows";
  p.oncompletetarget = objectRef();
  rw::ScaleFrom(o, p);
}

void MainPage::ShowNewScordWindows() {
  // Dispose may have removed the notice before the tween's message arrives.
  if (!newRecord_Obj) return;
  rw::TweenParams p;
  p.Axes({0, 0, 0});
  p.delay = 0.2f;
  p.time = 0.6f;
  p.ease = rw::Ease::InBack;
  p.oncomplete = "CloseNewScordWindows";
  p.oncompletetarget = objectRef();
  rw::ScaleTo(newRecord_Obj->gameObject(), p);
}

void MainPage::CloseNewScordWindows() {
  if (!newRecord_Obj) return;
  gameObject()->engine().Destroy(newRecord_Obj->gameObject());
  newRecord_Obj = nullptr;
}

void MainPage::ShowHint() {
  rw::Engine& engine = gameObject()->engine();
  rw::GameObject* camera = engine.main_camera();
  rw::GameObject* o = engine.Instantiate(Hint_link, camera);
  if (!o) return;
  const float x = camera ? camera->position().x : 0;
  o->SetPosition({x + CoordinateSystem::FlashXToWorldX(400) / 100,
                  CoordinateSystem::FlashYToWorldY(kHintY) / 100, 0});
  hint = o->ref();
  hint_fade = 0;
  hint_steps_ = 0;
  PointHint(*o);
}

namespace {

// Each renderer has its own colour, so the whole tree below the object is walked.
void SetAlpha(rw::GameObject& o, float alpha) {
  if (rw::SpriteRenderer* r = o.renderer()) r->color.a = alpha;
  for (rw::GameObject* child : o.children()) SetAlpha(*child, alpha);
}

bool Stuck(const Wire* w) {
  return w && w->hit > 0;
}

}  // namespace

void MainPage::UpdateHint() {
  rw::GameObject* o = gameObject()->engine().Resolve(hint);
  if (!o) return;
  ++hint_steps_;
  PointHint(*o);
  if (miss_steps_ > 0 && --miss_steps_ == 0) ShowMiss(*o, false);
  if (hint_fade == 0 && !(human && (Stuck(human->left_wire) || Stuck(human->right_wire)))) return;
  ++hint_fade;
  if (hint_fade >= kHintFadeSteps) {
    RemoveHint();
    return;
  }
  SetAlpha(*o, 1 - static_cast<float>(hint_fade) / kHintFadeSteps);
}

void MainPage::PointHint(rw::GameObject& o) {
  rw::GameObject* arrow = o.FindChild("Arrow");
  if (!arrow || !human) return;
  rw::Engine& engine = gameObject()->engine();
  const rw::GameObject* camera = engine.main_camera();
  const Point head = human->GetHumanPos();
  const float head_x = CoordinateSystem::FlashXToWorldX(head.x()) / 100;
  const float head_y = CoordinateSystem::FlashYToWorldY(head.y()) / 100;
  const float right = (camera ? camera->position().x : 0) + 4 + ScreenAdaptation::side_width / 100;
  // The nearest block or bar ahead of the head that the screen shows.
  const rw::GameObject* best = nullptr;
  float best_d = 0;
  for (const rw::ObjectRef& a : areas) {
    const rw::GameObject* area = engine.Resolve(a);
    if (!area || area->name().rfind("anchor", 0) != 0) continue;
    const rw::Vec3 p = area->position();
    if (p.x < head_x || p.x > right) continue;
    const float d = (p.x - head_x) * (p.x - head_x) + (p.y - head_y) * (p.y - head_y);
    if (!best || d < best_d) {
      best = area;
      best_d = d;
    }
  }
  arrow->SetActive(best != nullptr);
  if (!best) return;
  // Just above it, bobbing a little.
  const rw::Vec3 p = best->position();
  const float bob = 0.05f * std::sin(static_cast<float>(hint_steps_) * 0.15f);
  arrow->SetPosition({p.x, p.y + 0.42f + bob, arrow->position().z});
}

void MainPage::HintTapped() {
  rw::GameObject* o = gameObject()->engine().Resolve(hint);
  // The run's first step fires by itself at the Play button's point: not a tap.
  if (!o || miss_said_ || hint_fade > 0 || hint_steps_ <= 1) return;
  // A tap on the sky, where no rope can stick: said once.
  if (Line::HitTestObject({Human::xmouse, Human::ymouse, 0}, nullptr, &areas)) return;
  miss_said_ = true;
  miss_steps_ = kMissSteps;
  ShowMiss(*o, true);
}

void MainPage::ShowMiss(rw::GameObject& o, bool miss) {
  if (rw::GameObject* text = o.FindChild("caption")) text->SetActive(!miss);
  if (rw::GameObject* said = o.FindChild("Miss")) said->SetActive(miss);
}

// UpdateHint does not run during a pause, so a fade that has begun goes on from the same step
// afterwards.
void MainPage::SetHintShown(bool shown) {
  if (rw::GameObject* o = gameObject()->engine().Resolve(hint)) o->SetActive(shown);
}

void MainPage::RemoveHint() {
  if (rw::GameObject* o = gameObject()->engine().Resolve(hint)) gameObject()->engine().Destroy(o);
  hint = {};
}

void MainPage::RetireField(Field* f) {
  if (ScreenAdaptation::side_width > 0) {
    leaving_.push_back(f);  // out of play, still on the screen's wider edge
  } else {
    f->Dispose();
  }
}
