// The figure sandbox: an idle figure dropped onto a small layout of
// collision areas; click (or script releases) to fire the ropes. Takes the
// game's options: --headless, --frames, --input, --seed, --screenshot...
//
//   ropewick_sandbox --headless --frames 300 --input taps.txt --screenshot out.png

#include "play/sandbox.h"
#include "platform/app.h"

int main(int argc, char** argv) {
  rw::GameHooks hooks;
  hooks.setup = [](rw::Engine& engine, const rw::AppOptions&) { BuildSandbox(engine); };
  return rw::RunApp(argc, argv, hooks);
}
