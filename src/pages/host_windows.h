#pragma once
// HostWindows: what the native host has the game draw, in the game's own
// style, over whatever page is shown (the object "HostWindows" under the
// camera, for the whole process). The host sends it named messages:
//   "ShowLeaderBoard" (a table, see DesktopHost, bridge/desktop_host.h): the leaderboard window
//       with the service's top ten and this player's place, or, offline,
//       the player's own best scores; a later table of the same request
//       fills the open window, one of an older request is dropped;
//   "ShowDialog" (a text): a dialog with the text;
//   "ShowToast" (a text): a short line at the bottom that goes by itself.
// A tap anywhere closes the leaderboard or the dialog (on the leaderboard's
// "Watch" line it watches the board's top run or the player's best, played
// again from its record on the play page; on its name field it edits the
// player's display name); the toast takes no presses. Layout and colours:
// assets/windows/host_windows.json.
//
// The name field is the game's own drawing: a box, the text and a blinking
// caret. A tap on it edits it: typed text and the editing keys come as Text
// and Key input (engine/input.h), Enter saves (bridge/name_change.h sends it
// to the game service), Escape or a tap outside it cancels. The platform's text entry
// (platform/text_entry.h) is told where the field is, so a browser's text box can lie over it.

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/value.h"
#include "pages/deferred_asset.h"
#include "platform/assets.h"

class GameButton;

class HostWindows : public rw::Behaviour {
 public:
  HostWindows();

  // Takes the layout, checked by Check when it is first used (at once
  // unless the asset manifest vouched for the file).
  void Load(std::shared_ptr<DeferredAsset> layout);
  // Throws the rw::AssetError Load would, for a layout checked at start-up.
  static void Check(rw::Engine& engine, const rw::AssetNode& layout);

  void ShowLeaderBoard(const rw::TableRef& table);
  void ShowDialog(const std::string& text);
  void ShowToast(const std::string& text);
  // Closes the leaderboard or the dialog (the press handler of its surface);
  // a tap on the leaderboard's "Watch" line watches that run instead.
  void CloseHandle();
  // Plays a run's record on the play page, watched: a tap stops it. False
  // (and a toast says why) when the record cannot be played.
  bool Watch(const std::string& record);
  // Fetches the board's top run from the game service and watches it.
  void WatchTopRun();

  void Update() override;
  void OnDestroy() override;

  // The name field: whether it is being edited, and its text meanwhile.
  bool editing_name() const { return editing_; }
  const std::string& edited_name() const { return edit_text_; }

  // What is shown, for the report: "leaderboard", "dialog" or "" and the
  // window's lines of text in reading order; the toast's text or "".
  const std::string& shown() const { return shown_; }
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& toast() const { return toast_text_; }

 private:
  struct TextLook {
    float height = 15;
    rw::Color color;
  };
  enum class Align { kLeft, kCentre, kRight };

  TextLook Look(const std::string& name) const;
  rw::GameObject* Open(const char* kind);
  // The player's own row's Share: the host shares that score.
  void AddShareButton(rw::GameObject* parent, int score, float x, float y);
  void ShareHandle();
  // The text's object (null for "").
  rw::GameObject* AddText(rw::GameObject* parent, const std::string& text, const TextLook& look,
                          float x, float y, Align align, bool for_report = true);
  void FillLeaderBoard(const rw::TableRef& table);
  // Scales a text drawn wider than max_width design units down to that
  // width (its height with it), so it stays whole in its column or box.
  static void FitWidth(rw::GameObject* text, float max_width);

  // --- The name field
  // Adds the field's label, box, text, caret and note to the window.
  void AddNameField(rw::GameObject* window);
  // A plain sprite of the white texture in `color`, its top-left corner at
  // design (x, y) of the parent, `order` above the window's body.
  rw::GameObject* AddBox(rw::GameObject* parent, const char* name, float x, float y, float width,
                         float height, const rw::Color& color, int order);
  bool NameFieldAtPointer() const;
  void BeginNameEdit();
  // Saves (true) or cancels the edit.
  void EndNameEdit(bool save);
  void OnNameInput(const rw::InputEvent& event);
  // The service answered a name change: the window shows it.
  void NameAnswered();
  // The leaderboard again from its last table (the field changed).
  void Refill();
  // The window goes: the platform's text entry forgets the field.
  void HideNameField();
  bool editing_ = false;
  std::string edit_text_;
  bool field_shown_ = false;
  rw::ScreenSize field_screen_;  // the screen the field's place was told for
  bool refreshing_ = false;      // a board asked for again after a name change
  rw::TableRef table_;           // the leaderboard's last table
  rw::ObjectRef caret_;

  // Which "Watch" the tap at the pointer is on: 1 the top run, 2 the
  // player's best, 0 none.
  int WatchAtPointer() const;
  float watch_y_ = 0;  // design y of the "Watch" line; 0: none shown
  bool watch_top_ = false;
  bool watch_own_ = false;

  const rw::AssetNode& layout() const { return layout_->Checked(); }
  std::shared_ptr<DeferredAsset> layout_;
  rw::ObjectRef window_;
  std::string shown_;
  std::vector<std::string> lines_;
  int request_ = 0;         // the newest leaderboard request shown
  int closed_request_ = 0;  // the request whose window was closed
  int share_score_ = 0;     // the score the player's row's Share hands on
  rw::ObjectRef toast_;
  std::string toast_text_;
  float toast_until_ = 0;
};
