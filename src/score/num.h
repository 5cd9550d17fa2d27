#pragma once
// Num: one digit position of a digit row, holding one sprite per digit
// value 0 to 9. A digit is shown by putting the sprite of its value on the
// position and sending every other sprite far above the screen.

#include <array>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object_ref.h"

class Num : public rw::Behaviour {
 public:
  // Makes the ten digit sprites (templates getQuoteObj(0..9)) at the
  // position, scaled (size, size, 0), on the sorting layer sortName with
  // order sortid when sortName is not empty. With show, digit 0 is shown.
  void init(const std::string& type, bool show, float size, const std::string& sortName,
            int sortid);
  // Shows digit tmp (0..9); -1 empties the position.
  void setNum(int tmp);
  // Back to digit 0: shown with `show`, otherwise empty.
  void Reset();
  // Puts the sprite on the position's world position.
  void setNumShow(rw::GameObject* obj);
  // Puts the sprite at world (position's x, 1000, position's z), far above the screen.
  void setNumGone(rw::GameObject* obj);
  // Template name of digit index; empty unless NumName is "ScoreNum".
  std::string getQuoteObj(int index) const;

  std::array<std::string, 10> ScoreNum;    // digit templates 0..9, set by the scene set-up
  std::string NumName;                     // digit set in use; only "ScoreNum" has templates
  int currentNum = 0;                      // digit on the position (while visible)
  std::vector<rw::ObjectRef> NumberArray;  // the digit sprites, element d for digit d
  bool show = false;                       // shows digit 0 after a reset
  bool visible = false;                    // shows a digit now

 private:
  rw::GameObject* Digit(int d) const;
};
