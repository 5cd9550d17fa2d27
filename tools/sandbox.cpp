// The figure sandbox: an idle figure dropped onto a small layout of
// collision areas; click (or script releases) to fire the ropes. Takes the
// game's options: --headless, --frames, --input, --seed, --screenshot...
// With --report it prints the figure's state at exit, one line per body
// point ("point I X Y" in design units, nine significant digits).
//
//   ropewick_sandbox --headless --frames 300 --input taps.txt --screenshot out.png

#include <cstdio>

#include "bridge/desktop_host.h"
#include "data/game_settings.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "play/sandbox.h"

namespace {
SandboxPage* g_page = nullptr;
}

int main(int argc, char** argv) {
  RegisterGameSettings();
  rw::GameHooks hooks;
  hooks.setup = [](rw::Engine& engine, const rw::AppOptions&) { g_page = BuildSandbox(engine); };
  hooks.make_host = MakeGameHost;
  hooks.on_exit = [](rw::Engine&, const rw::AppOptions& options) {
    if (!options.report || !g_page || !g_page->human) return;
    std::printf("updates %d\n", g_page->updates);
    for (std::size_t i = 0; i < g_page->human->pts.size(); ++i)
      std::printf("point %zu %.9g %.9g\n", i, static_cast<double>(g_page->human->pts[i].x),
                  static_cast<double>(g_page->human->pts[i].y));
  };
  return rw::RunApp(argc, argv, hooks, rw::BuildBackend());
}
