#pragma once
// Templates of the play flow's pages and their parts, built from the asset
// files (design units):
//   "Field00" .. "Field23"  level segments       assets/segments/fieldNN.json
//   "MainPage"              the play page        assets/pages/main_page.json
//   "MenuPage", "OverPage", "HighPage"           assets/pages/{menu,over,high}_page.json
//   "GameScore"             the run's score      assets/play/game_score.json
//   "Gamepause"             the pause button     assets/play/gamepause.json
// and the figure's own ("Human", "Wire", "Body2", "Head") and the digit
// sprites. It also makes the four page kinds (menu, play, game over, high
// score) the controller's only page kinds and registers them with the line
// pass.
//
// A malformed or incomplete file throws rw::AssetError naming the file and
// the place; at start-up that stops the game with exit code 2.

namespace rw {
class Engine;
}

void RegisterPlayTemplates(rw::Engine& engine);
