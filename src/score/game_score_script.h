#pragma once
// GameScoreScript: a row of digit positions that shows a number. Leading
// zeros are hidden (or shown with showAll), only the positions in use count,
// and they line up to the left, the centre or the right of the row's own
// world x. Distances are in world units.

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/value.h"

class Num;
class NumEffect;
struct NumberRow;

class GameScoreScript : public rw::Behaviour {
 public:
  // Makes the wei positions (template num) under the row, then shows crrrentScore.
  void init();
  // Shows score (not negative).
  void setNumber(int score);
  // x offset of position p (0 = ones digit) when weiNum positions are in use.
  float getpositionX(int p, int weiNum) const;
  // Disposes the counting effect, then destroys the row's scene object.
  void Dispose();
  // Animated change through the effect made from Effect_Link on first use:
  // "ChangeTweenNum" counts up by Value["addNum"] per step, adding score, and
  // sends Value["updateCallback"] and Value["callback"] to Value["callbackTarget"];
  // "SaleTweenNum" shows score at once and pops the row.
  void TweenToNumber(int score, rw::TableRef Value);
  void ReInit(int InitScore);

  std::string num;               // template of one digit position (a Num)
  std::string Effect_Link;       // template of the counting effect
  std::string Name;              // digit set handed to each position ("ScoreNum")
  int wei = 0;                   // digit positions in the row
  std::string SortName;          // sorting layer of the digit sprites; empty keeps the templates'
  int SortId = 0;                // sorting order within SortName
  bool showAll = false;          // show all wei positions, leading zeros included
  std::string align = "center";  // "left", "right", anything else centres
  float numWidth = 0.5f;         // world units between neighbouring positions
  float Sale = 1;                // scale of each digit sprite
  std::vector<Num*> NumList;     // element i shows the digit of 10^i
  int crrrentScore = 0;          // the number shown
  NumEffect* NumTween = nullptr;

 private:
  // This row as its number effect sees it.
  NumberRow AsNumberRow();

  int laid_count_ = -1;  // positions in use at the last layout; -1 before the first
  rw::Affine laid_;      // the row's world transform then
};
