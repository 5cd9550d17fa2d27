#pragma once
// Popup: a window assembled from a list of part descriptions (poppara),
// stacked from top to bottom in list order: title bar, message, centre
// button, bottom button or downloaded image. Each part shows one of its
// prepared images chosen by title_id, so one popup template serves every
// prompt. A button press hides the popup and, once the out-animation has
// ended, reports the button's name to the owning page (PopUpCloseHandle).

#include <string>
#include <vector>

#include "engine/value.h"
#include "pages/windows_base.h"

// One part of a popup.
struct poppara {
  int type =
      0;  // 0 title bar, 1 message, 2 centre button, 3 bottom button, 4 image; others skipped
  int title_id = 0;        // index of the image the part shows
  std::string ButtonName;  // buttons: the name reported when pressed
};

class Popup : public WindowsBase {
 public:
  Popup();

  std::string wintop_link = "wintop";
  std::string wintopMess_link = "wintopMess";
  std::string wincenterbutton_link = "wincenterbutton";
  std::string winButtomButton_link = "winButtomButton";
  std::string winImageload_link = "winImageload";

  // Builds the parts and opens the window. False when no identifier is free
  // (then nothing is built).
  bool init(const std::vector<poppara>& popAry);
  // Called by a button part: Hide(Name).
  void DoButtonHandle(const std::string& Name);
  // The owning page's PopUpCloseHandle(Type).
  void WindowsOut(const std::string& Type);
  // Disposes every part, then the window.
  void Dispose();

  // Height stacked so far, design units.
  float stacked_height() const { return init_y; }
  const std::vector<rw::GameObject*>& parts() const { return ObjAry; }

 private:
  // The downloaded-image part (the one part kind that needs the loader).
  void InitOtherPart(rw::GameObject& part, const rw::TableRef& para);
  void DisposeOtherPart(rw::GameObject& part);

  float init_y = 0;
  std::vector<rw::GameObject*> ObjAry;
};

// The rows of the three prompts.
std::vector<poppara> RatePopupRows();
std::vector<poppara> ThanksPopupRows();
std::vector<poppara> TuijianPopupRows();
