// The game executable: parses the command line and runs the game in a
// window or headless (see `ropewick --help`).

#include "bridge/desktop_host.h"
#include "data/game_settings.h"
#include "pages/game_scene.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "ropewick_version.h"
#include "sound/game_sounds.h"

int main(int argc, char** argv) {
  // Before the flags are read: --setting and --help know the game's settings.
  RegisterGameSettings();
  // Before the sound device opens, which then makes the clips ahead of their first play.
  RegisterGameSounds();
  return rw::RunApp(argc, argv,
                    rw::GameHooks{BuildGameScene, PrintGameReport,
                                  "ropewick " ROPEWICK_VERSION_TEXT, MakeGameHost, GameReport},
                    rw::BuildBackend());
}
