#pragma once
// The templates of the score display, with digit sprites drawn by our own
// text renderer (white DejaVu Sans Bold digits with a dark outline):
//   "ScoreNum0" .. "ScoreNum9"  one digit sprite, 0.75 world units high
//   "ScoreNumPosition"          a digit position (Num) using those ten
//   "ChangeTweenNum", "SaleTweenNum"  the two number effects
// Rows themselves (GameScoreScript with its wei, align, ...) belong to the
// page layouts; MakeDigitRow builds one for code that needs it directly.

#include <string>

namespace rw {
class Engine;
class GameObject;
}  // namespace rw
class GameScoreScript;

// Registers the templates above (again: replaces them).
void RegisterDigitTemplates(rw::Engine& engine);

// A row object named `name` under parent, set up for the templates above
// ("ScoreNum" digit set, position template "ScoreNumPosition"); not yet
// initialised, so the caller can set wei, align and the rest first.
GameScoreScript* MakeDigitRow(rw::Engine& engine, rw::GameObject* parent, const std::string& name);
