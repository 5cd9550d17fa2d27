#pragma once
// The parts a popup is stacked from. Each shows one of its prepared images
// (title[title_id] or message[title_id], image templates) placed relative to
// the part; the two button kinds report their ButtonName to the popup when
// their ButtonBG is released. Heights are design units.

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/value.h"

class GameButton;
class Popup;
class UHttp;

// What every part shares: its stacked height, the image it made and its
// end (the part's scene object destroyed, the image with it).
class PopPart : public rw::Behaviour {
 public:
  int height = 40;  // design units
  // The image instance shown by the part, or null.
  rw::GameObject* image = nullptr;
  void Dispose();

 protected:
  // Instantiates images[index] under the part at the part's world position
  // plus (dx, dy) world units; an index outside the list shows nothing.
  void ShowImage(const std::vector<std::string>& images, int index, float dx, float dy);
};

// Title bar.
class wintop : public PopPart {
 public:
  wintop() { height = 42; }
  std::vector<std::string> title;
  // Keys: "title_id" (int).
  void init(const rw::TableRef& para);
};

// Message.
class wintopMess : public PopPart {
 public:
  wintopMess() { height = 40; }
  std::vector<std::string> message;
  void init(const rw::TableRef& para);
};

// What the two button parts share: keys "title_id" (int) and "ButtonName"
// (string); only their heights differ.
class PopButtonPart : public PopPart {
 public:
  Popup* Popup_Root = nullptr;
  std::vector<std::string> title;
  GameButton* ButtonBG = nullptr;
  void init(const rw::TableRef& para);
  // Popup_Root->DoButtonHandle(ButtonName).
  void ButtonHandle();
  void Dispose();
  const std::string& name() const { return ButtonName; }

 protected:
  explicit PopButtonPart(int part_height) { height = part_height; }

 private:
  std::string ButtonName;
};

// A button in the popup's middle rows.
class wincenterbutton : public PopButtonPart {
 public:
  wincenterbutton() : PopButtonPart(35) {}
};

// A button of the popup's bottom row.
class winButtomButton : public PopButtonPart {
 public:
  winButtomButton() : PopButtonPart(40) {}
};

// Downloaded image: the recommended app's icon, from the local cache or
// the web server. A failed load leaves the part blank.
class winImageload : public PopPart {
 public:
  winImageload() { height = 80; }
  Popup* Popup_Root = nullptr;
  std::string UHttp_link = "UHttp";
  UHttp* Http = nullptr;
  // The object whose renderer shows the icon.
  rw::GameObject* Images = nullptr;
  void init(const rw::TableRef& para);
  void loadCompletedHandle();
  void loadErrorHandle() {}
  void Dispose();
};
