#include "platform/desktop/desktop_backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <SDL.h>

#include "engine/input_gate.h"
#include "engine/log.h"
#include "platform/app_services.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/density.h"
#include "platform/desktop/audio_sdl.h"
#include "platform/desktop/render_draw.h"
#include "platform/desktop/window_software.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/render_software.h"
#include "platform/services.h"
#include "platform/text_entry.h"

namespace rw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60;
// A frame longer than this (a stall, a dragged window) advances engine time
// by this much only, so the game does not jump.
constexpr double kMaxFrameSeconds = 0.25;

// Draws every frame into the window through a GPU; the renderer's logical
// size is the engine's screen, the window's size in points (kept so when
// the window is resized), so SDL maps the mouse to it. The game fits its
// picture to that screen's shape.
class AcceleratedWindow : public RenderBackend {
 public:
  explicit AcceleratedWindow(SDL_Renderer* renderer) : renderer_(renderer), drawer_(renderer) {}
  void RenderFrame(Engine& engine) override {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawer_.Draw(engine, engine.screen().width, engine.screen().height);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  FrameDrawer drawer_;
};

void NoDisplay(const char* why) {
  std::fprintf(stderr,
               "ropewick: no display to open a window on (%s); to run without one:\n"
               "  ropewick --headless --frames 600 --screenshot frame.png\n",
               why);
}

// The display's refresh rate in Hz, or 60 when SDL cannot tell.
double RefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) != 0 ||
      mode.refresh_rate < 30 || mode.refresh_rate > 500)
    return 60;
  return mode.refresh_rate;
}

// Without a display SDL falls back to a driver that shows nothing; that
// counts as a display only when asked for (SDL_VIDEODRIVER=offscreen runs
// the window loop unseen, as the tests do).
bool HasDisplay() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "dummy") return true;
  return SDL_getenv("SDL_VIDEODRIVER") != nullptr;
}

// The game's app icon (painted by make_art --icons) as the window's: the
// 64-pixel one, which task bars and window switchers scale down sharply. A
// missing or broken file costs the icon only.
void SetWindowIcon(SDL_Window* window, const AppOptions& options) {
  const std::string assets = options.assets_dir.empty() ? BuiltInAssetsDir() : options.assets_dir;
  const std::string path = assets + "/icons/icon-64.png";
  constexpr std::size_t kMaxIconBytes = 1 << 20;
  const CappedRead read = ReadFileCapped(path, kMaxIconBytes);
  std::optional<Image> icon;
  if (read.problem == CappedRead::Problem::None) icon = DecodePng(read.text);
  if (!icon || icon->Empty()) {
    const std::string why =
        read.problem != CappedRead::Problem::None ? read.Why(kMaxIconBytes) : "is not a PNG image";
    LogWarning("window", "no window icon: '" + path + "' " + why);
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon->rgba.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    LogWarning("window", std::string("no window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  LogInfo("window", "icon '" + path + "' (" + std::to_string(icon->width) + " x " +
                        std::to_string(icon->height) + ")");
}

// F11 switches between the window and the whole screen (at the desktop's
// resolution, the picture fitted to its shape).
void ToggleFullscreen(SDL_Window* window) {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    LogWarning("window", std::string("cannot switch full screen: ") + SDL_GetError());
}

// `stage` maps the window's points to the stage's pixels (SDL maps them
// itself for a renderer with a logical size: then none).
void PumpEvents(Engine& engine, InputGate& input, SDL_Window* window, const StageMapping* stage) {
  auto at = [stage](InputKind kind, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return stage ? InputEvent{kind, stage->StageX(fx), stage->StageY(fy)}
                 : InputEvent{kind, fx, fy};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_TEXTINPUT: {
        InputEvent typed{InputKind::Text};
        typed.text.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
        input.Queue(engine, typed);
        break;
      }
      case SDL_KEYDOWN:
        // A held backspace repeats, as in any text box.
        if (e.key.keysym.sym == SDLK_BACKSPACE) {
          InputEvent key{InputKind::Key};
          key.key = EditKey::Backspace;
          input.Queue(engine, key);
        }
        if (e.key.repeat) break;
        // Ctrl+V pastes into the field being edited.
        if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) &&
            SDL_IsTextInputActive()) {
          if (char* clip = SDL_GetClipboardText()) {
            InputEvent paste{InputKind::Text};
            paste.text = std::string(clip).substr(0, kMaxInputText);
            SDL_free(clip);
            input.Queue(engine, paste);
          }
        }
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
          InputEvent key{InputKind::Key};
          key.key = EditKey::Enter;
          input.Queue(engine, key);
        }
        if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen(window);
        if (e.key.keysym.sym == SDLK_ESCAPE && SDL_IsTextInputActive()) {
          // Esc leaves the field being edited, and goes no further.
          InputEvent key{InputKind::Key};
          key.key = EditKey::Escape;
          input.Queue(engine, key);
        } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          input.Queue(engine, {InputKind::Back});
        }
        break;
      case SDL_QUIT:
        input.Queue(engine, {InputKind::Quit});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          input.Queue(engine, at(e.type == SDL_MOUSEBUTTONDOWN ? InputKind::Down : InputKind::Up,
                                 e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        input.Queue(engine, at(InputKind::Move, e.motion.x, e.motion.y));
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 &&
            e.window.data2 > 0) {
          engine.SetScreen({e.window.data1, e.window.data2});
          if (SDL_Renderer* renderer = SDL_GetRenderer(window))
            SDL_RenderSetLogicalSize(renderer, e.window.data1, e.window.data2);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          InputEvent focus{InputKind::Focus};
          focus.focus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          input.Queue(engine, focus);
        }
        break;
      default:
        break;
    }
  }
}

// SDL's text input is on only while the game's field is edited (else
// every key would also be typed text, and an input method's box could
// open over the game).
class SdlTextEntry : public TextEntry {
 public:
  void Show(const TextFieldArea& area, const std::string&, int) override {
    SDL_Rect r{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
               static_cast<int>(area.height)};
    SDL_SetTextInputRect(&r);
  }
  void Edit(bool editing) override {
    if (editing)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  void Hide() override { SDL_StopTextInput(); }
};

// SDL's video start on X11 opens the input method, for which libX11 reads
// the locale's whole table of compose sequences (dead keys, Multi_key):
// three quarters of the instructions of SDL's start. The only text typed
// into the game is a display name of plain letters, digits and marks (the
// game service takes no others), which needs no compose sequences, so for
// that moment the table is an empty file, unless the user names one of
// their own; the variable is put back at once, so that programs the game
// starts (a browser) get the user's table.
int InitVideoWithoutComposeTable() {
#if defined(__linux__)
  const bool user_table = std::getenv("XCOMPOSEFILE") != nullptr;
  if (!user_table) setenv("XCOMPOSEFILE", "/dev/null", 1);
  const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (!user_table) unsetenv("XCOMPOSEFILE");
  return result;
#else
  return SDL_InitSubSystem(SDL_INIT_VIDEO);
#endif
}

// SDL's accelerated renderer for the window with vsync, or none: no driver
// for a GPU, or the software one named (SDL_RENDER_DRIVER=software).
SDL_Renderer* AcceleratedRenderer(SDL_Window* window) {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver && SDL_strcasecmp(driver, "software") == 0) return nullptr;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RendererInfo info;
  if (renderer &&
      (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
       (info.flags & SDL_RENDERER_ACCELERATED) == 0)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  return renderer;
}

}  // namespace

bool WriteScreenshot(Engine& engine, const std::string& path) {
  SoftwareRenderer renderer(engine.screen().width, engine.screen().height);
  return WritePng(path, renderer.Capture(engine));
}

int RunWindow(const AppOptions& options, const GameHooks& hooks) {
  std::vector<ScriptEvent> script = LoadInputScript(options);
  if (InitVideoWithoutComposeTable() != 0) {
    NoDisplay(SDL_GetError());
    return 1;
  }
  if (!HasDisplay()) {
    NoDisplay("only an off-screen video driver");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A software renderer (no GPU, or asked for) shows its pictures through
  // the window's own surface. Unless told otherwise SDL first makes a
  // hidden OpenGL window and context to see whether a GPU could show them
  // instead, and takes that only for two vendors' drivers: on a machine
  // without one it loads a software OpenGL stack for nothing, most of a
  // second before the first picture. (The environment variable still wins.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window =
      SDL_CreateWindow("Ropewick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    NoDisplay(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  SetWindowIcon(window, options);
  const double refresh = RefreshRate(window);
  // A GPU draws the pictures where SDL has an accelerated renderer; else
  // the game's own renderer draws them into the window's surface.
  SDL_Renderer* renderer = AcceleratedRenderer(window);
  std::unique_ptr<SoftwareWindow> software;
  if (!renderer) {
    software = std::make_unique<SoftwareWindow>(window, options.width, options.height);
    if (!software->ok()) {
      NoDisplay(SDL_GetError());
      SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return 1;
    }
  }
  // The stage's pixels on this display (a high-density screen gives more
  // than the window's size in points): the density of start-up images.
  int output_w = options.width, output_h = options.height;
  if (renderer) {
    SDL_RenderSetLogicalSize(renderer, options.width, options.height);
    SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
  } else {
    software->OutputSize(output_w, output_h);
  }
  SetTextureDensity(DensityFor(output_w, output_h));

  int result = 0;
  {
    // The sound card only now that there is a window, and opened once the
    // first picture is shown; never for a muted run (the silent device
    // still counts the sounds). Outlives the engine, whose audio sources
    // use it until they go.
    SdlAudioDevice* sound_card = nullptr;
    std::unique_ptr<AudioDevice> device;
    if (options.mute) {
      device = OpenAudioDevice(/*headless=*/true);
    } else {
      auto card = std::make_unique<SdlAudioDevice>(44100);
      sound_card = card.get();
      device = std::move(card);
    }
    ScopedAudioService audio(std::move(device), options.mute);
    AppServices services(options, BuildBackend(), hooks.make_host);
    Engine engine(EngineOptions{options.seed, ScreenSize{options.width, options.height}});
    services.Attach(engine);
    SDL_StopTextInput();  // SDL starts with it on
    SdlTextEntry text_entry;
    GetServices().text_entry = &text_entry;
    std::unique_ptr<RenderBackend> backend;
    if (renderer) backend = std::make_unique<AcceleratedWindow>(renderer);
    engine.SetRenderBackend(renderer ? backend.get() : software.get());
    if (hooks.setup) hooks.setup(engine, options);

    // Frames run at 60 a second by the real clock, whatever the display;
    // pictures come at the display's rate, each drawn as far past the last
    // frame as the clock has come, so the motion is as smooth as the
    // display. With a GPU the present waits for the display (vsync), and
    // the sleep, a little shorter than a refresh, only caps the pictures
    // where it does not (a hidden window); the window's surface is shown at
    // once, so there the sleep is what paces them, a whole refresh apart.
    engine.SetDrawInFrames(false);
    const auto picture = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>((renderer ? 0.9 : 1.0) / refresh));
    const auto start = Clock::now();
    auto seconds = [&start](Clock::time_point t) {
      return std::chrono::duration<double>(t - start).count();
    };
    double due = 0;  // real time of the next frame
    bool first = true;
    bool shown = false;  // the first picture
    long pictures = 0;
    Clock::time_point first_picture, last_picture;
    std::size_t next = 0;
    InputGate input;
    auto run_frame = [&](double dt) {
      const double engine_time = first ? 0.0 : engine.precise_time() + dt;
      while (next < script.size() && script[next].seconds <= engine_time + 1e-9)
        engine.QueueInput(script[next++].event);
      first = false;
      engine.RunFrame(dt);
      input.NextFrame(engine);
    };
    auto deadline = start;
    while (!engine.quit_requested()) {
      PumpEvents(engine, input, window, software ? &software->mapping() : nullptr);
      const double now = seconds(Clock::now());
      if (first) {
        run_frame(0.0);
        due = now + kFrameSeconds;
      }
      int frames = 0;
      while (now >= due && !engine.quit_requested()) {
        run_frame(kFrameSeconds);
        due += kFrameSeconds;
        if (++frames * kFrameSeconds >= kMaxFrameSeconds) {
          due = now + kFrameSeconds;  // fell behind: do not race to catch up
          break;
        }
      }
      if (engine.quit_requested()) break;
      const double lag = now - (due - kFrameSeconds);
      engine.DrawBetween(lag < 0 ? 0 : (lag > kFrameSeconds ? kFrameSeconds : lag));
      last_picture = Clock::now();
      ++pictures;
      if (!shown) {
        shown = true;
        first_picture = last_picture;
        LogInfo("window", "first picture shown");
        if (sound_card) sound_card->Open();
      }
      deadline += picture;
      const auto after = Clock::now();
      if (after < deadline)
        std::this_thread::sleep_until(deadline);
      else if (after - deadline > picture)
        deadline = after;
    }
    if (pictures > 1) {
      // How the pictures kept to the display (scripts/bench reads it).
      char line[160];
      std::snprintf(line, sizeof line,
                    "%ld pictures, one every %.2f ms (the display's refresh: %.2f ms), %s",
                    pictures,
                    1e3 * std::chrono::duration<double>(last_picture - first_picture).count() /
                        static_cast<double>(pictures - 1),
                    1e3 / refresh, renderer ? "drawn by the GPU" : "drawn in software");
      LogInfo("window", line);
    }
    if (!options.screenshot.empty() && !WriteScreenshot(engine, options.screenshot)) result = 1;
    engine.NotifyQuit();
    if (hooks.on_exit) hooks.on_exit(engine, options);
    GetServices().text_entry = nullptr;
    services.Detach(engine);
  }
  software.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return result;
}

}  // namespace rw
