// The game executable: parses the command line and runs the game in a
// window or headless (see `ropewick --help`).

#include "pages/game_scene.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "ropewick_version.h"

int main(int argc, char** argv) {
  return rw::RunApp(
      argc, argv, rw::GameHooks{BuildGameScene, PrintGameReport, "ropewick " ROPEWICK_VERSION_TEXT},
      rw::BuildBackend());
}
