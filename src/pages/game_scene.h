#pragma once
// The game's one scene and its --report, as the app driver's hooks.
//
// BuildGameScene registers every template from the asset files, then makes
// the scene objects that live for the whole process: the camera (with its
// screen adaptation), the sound and music players, the promotion banner
// and the game controller, which starts the game at the first frame.

#include <string>

namespace rw {
class Engine;
struct AppOptions;
}  // namespace rw

class GameControl;

void BuildGameScene(rw::Engine& engine, const rw::AppOptions& options);
// With --report: one JSON object on standard output (fields in README.md).
void PrintGameReport(rw::Engine& engine, const rw::AppOptions& options);
// That object's text (the page's tests read it through the browser build).
std::string GameReport(rw::Engine& engine);

// The controller of the running scene, or null.
GameControl* SceneController(rw::Engine& engine);
