/*
 * Turns the command line into an AppOptions and runs the game with it, either in the headless loop
 * here or in the backend's window loop. RunApp answers --version, parses the flags and picks the
 * loop. RunHeadless then creates the services, the engine and the renderer, lets the game's setup
 * hook build the scene, and steps fixed frames while feeding in script events that have come due.
 * Time there is computed from the frame number and not from a clock. Unusable flags or input end
 * the process through Fatal, so the code after such a check can rely on its values.
 */
#include "platform/app.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/format_number.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "platform/app_services.h"
#include "platform/asset_manifest.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/density.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/image_pack.h"
#include "platform/settings.h"

namespace rw {
namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  return ParseWholeNumber(text, out);
}

// Splits at the first '=' only, so the value may contain more of them: "A=b=c" gives "A" and
// "b=c". "A=" is accepted with an empty value, while "=b" is refused for having no name.
std::pair<std::string, std::string> SplitAssignment(std::string_view flag, std::string_view text) {
  const auto eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0)
    Fatal(kExitUsage, std::string(flag) + " expects NAME=VALUE, got '" + std::string(text) + "'");
  return {std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

// An hour of dense play is a few MiB of script; anything far beyond is no script.
constexpr std::size_t kMaxInputScriptBytes = 64u << 20;

// The size limit is 64 * 1024 * 1024 = 67108864 bytes. Any read problem, including a file beyond
// the limit, ends the run with the usage exit code, so a returned text is complete.
std::string ReadInputScriptOrDie(const std::string& path) {
  CappedRead read = ReadFileCapped(path, kMaxInputScriptBytes);
  if (read.problem != CappedRead::Problem::None)
    Fatal(kExitUsage,
          "cannot read input script '" + path + "': it " + read.Why(kMaxInputScriptBytes));
  return std::move(read.text);
}

}  // namespace

// The defaults quoted in this text (600 frames, 60 fps, seed 1, 800 x 480) are typed by hand and
// have to be kept equal to the initial values in AppOptions. The settings' help is appended from
// Settings.
std::string AppUsage() {
  return R"(usage: ropewick [options]

Runs Ropewick in a window, or headless on a virtual clock.

  --headless             run without a window on the virtual clock
  --frames N             headless: number of frames to run (default 600)
  --fps F                headless: virtual frames per second (default 60)
  --seed S               seed of the random generator (default 1)
  --input FILE           input script (one event a line, see README)
  --screenshot FILE.png  write the last frame as a PNG
  --width W, --height H  screen size in pixels (default 800 x 480)
  --data-dir DIR         folder of prefs.sqlite and the icon cache
  --assets DIR           assets folder (default: the built-in one)
  --setting NAME=VALUE   override a built-in setting (repeatable)
  --pref-int KEY=N       write an int preference before start-up (repeatable)
  --pref-string KEY=TEXT write a string preference before start-up (repeatable)
  --mute                 no sound for the whole run
  --report               print a JSON report on standard output at exit
  --draw-frames          headless: draw every frame with the software renderer,
                         as a window would (slower; by default only the
                         screenshot is drawn)
  --refresh HZ           headless: draw HZ pictures a second, as a display of
                         that rate shows them between the frames (implies
                         --draw-frames; the frames stay at --fps)
  --picture-log FILE     headless: write "<seconds> <pixel hash>" for every
                         drawn picture (implies --draw-frames)
  --write-asset-manifest FILE
                         check every asset file at start, as without a
                         manifest, then write FILE, the manifest of them that
                         lets later starts of this build leave a file it
                         vouches for unchecked until first used, and beside
                         it (X.images for X.manifest) the images' pixels,
                         which they take instead of decoding; then exit
                         (implies --headless --frames 0; the game reads
                         DIR.manifest and DIR.images for the assets folder
                         DIR)
  --help                 show this text
  --version              show the version (and the commit it was built from)

The data folder is --data-dir, else $XDG_DATA_HOME/ropewick, else
~/.local/share/ropewick.

)" + Settings::HelpText();
}

// Flags are applied from left to right, so a repeated single-value flag keeps its last value,
// while --setting and the two preference flags collect every occurrence in order.
AppOptions ParseAppOptions(int argc, char** argv) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Taking a value moves the loop's own index. With "--frames 10" at positions 1 and 2, i
    // becomes 2 here and the loop continues at 3. The next argument is taken whatever it looks
    // like, even if it starts with dashes. Call this once per flag, since a second call would
    // consume another argument.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) Fatal(kExitUsage, std::string(flag) + " needs a value (see --help)");
      return argv[++i];
    };
    auto number = [&](auto& out) {
      const std::string_view v = value();
      if (!ParseNumber(v, out))
        Fatal(kExitUsage, std::string(flag) + " expects a number, got '" + std::string(v) + "'");
    };
    if (flag == "--help" || flag == "-h") {
      // Acts as soon as it is met: flags after it are not looked at, but a bad flag before it has
      // already ended the run.
      std::fputs(AppUsage().c_str(), stdout);
      std::exit(0);
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--frames") {
      number(o.frames);
      if (o.frames < 0) Fatal(kExitUsage, "--frames must not be negative");
    } else if (flag == "--fps") {
      number(o.fps);
      // Written as a negated range so that a NaN, for which both comparisons are false, is
      // rejected too. The lower bound also keeps 1.0 / fps in RunHeadless finite.
      if (!(o.fps >= 1 && o.fps <= 1000)) Fatal(kExitUsage, "--fps must be between 1 and 1000");
    } else if (flag == "--seed") {
      number(o.seed);
    } else if (flag == "--input") {
      o.input_file = value();
    } else if (flag == "--screenshot") {
      o.screenshot = value();
    } else if (flag == "--width") {
      number(o.width);
      if (o.width < 16 || o.width > 8192) Fatal(kExitUsage, "--width must be between 16 and 8192");
    } else if (flag == "--height") {
      number(o.height);
      if (o.height < 16 || o.height > 8192)
        Fatal(kExitUsage, "--height must be between 16 and 8192");
    } else if (flag == "--data-dir") {
      o.data_dir = value();
      // An empty folder name would quietly mean the default folder.
      if (o.data_dir.empty()) Fatal(kExitUsage, "--data-dir needs a folder name, got ''");
    } else if (flag == "--assets") {
      o.assets_dir = value();
    } else if (flag == "--setting") {
      o.settings.push_back(SplitAssignment(flag, value()));
    } else if (flag == "--pref-int") {
      auto [key, text] = SplitAssignment(flag, value());
      int n = 0;
      if (!ParseNumber(std::string_view(text), n))
        Fatal(kExitUsage, "--pref-int expects KEY=N with a whole number");
      o.pref_ints.emplace_back(key, n);
    } else if (flag == "--pref-string") {
      o.pref_strings.push_back(SplitAssignment(flag, value()));
    } else if (flag == "--mute") {
      o.mute = true;
    } else if (flag == "--report") {
      o.report = true;
    } else if (flag == "--draw-frames") {
      o.draw_frames = true;
    } else if (flag == "--refresh") {
      number(o.refresh);
      if (!(o.refresh >= 1 && o.refresh <= 1000))
        Fatal(kExitUsage, "--refresh must be between 1 and 1000");
      o.draw_frames = true;
    } else if (flag == "--picture-log") {
      o.picture_log = value();
      // The log has a line only for drawn pictures, so asking for it turns drawing on.
      o.draw_frames = true;
    } else if (flag == "--write-asset-manifest") {
      o.write_asset_manifest = value();
      if (o.write_asset_manifest.empty()) Fatal(kExitUsage, "--write-asset-manifest needs a file");
    } else {
      Fatal(kExitUsage, "unknown option '" + std::string(flag) + "' (see --help)");
    }
  }
  // Done after the loop so that the order of flags does not matter: a --frames given after
  // --write-asset-manifest would otherwise bring the frames back.
  if (!o.write_asset_manifest.empty()) {
    o.headless = true;
    o.frames = 0;
  }
  return o;
}

// The parser reports its error with a line number, which is joined to the file name as "file:line:
// message".
std::vector<ScriptEvent> LoadInputScript(const AppOptions& options) {
  std::vector<ScriptEvent> script;
  if (!options.input_file.empty()) {
    ScriptParseResult parsed = ParseInputScript(ReadInputScriptOrDie(options.input_file));
    if (!parsed.error.empty())
      Fatal(kExitUsage,
            options.input_file + ":" + std::to_string(parsed.error_line) + ": " + parsed.error);
    script = std::move(parsed.events);
  }
  return script;
}

// The order of the locals matters. They are destroyed in reverse, so the engine goes before the
// services it was attached to, and the renderer goes before the engine.
int RunHeadless(const AppOptions& options, const GameHooks& hooks, const Backend& backend) {
  std::vector<ScriptEvent> script = LoadInputScript(options);
  // Before the images are loaded and made.
  SetTextureDensity(DensityFor(options.width, options.height));
  AppServices services(options, backend, hooks.make_host);
  Engine engine(EngineOptions{options.seed, ScreenSize{options.width, options.height}});
  services.Attach(engine);
  // Without --draw-frames it draws nothing until the screenshot, and the
  // frames build no line geometry.
  std::unique_ptr<FrameRenderer> drawer =
      backend.MakeFrameRenderer(options.width, options.height, options.draw_frames);
  engine.SetRenderBackend(drawer.get());
  // With a refresh rate of its own, every picture is drawn between frames.
  if (options.draw_frames && options.refresh > 0) engine.SetDrawInFrames(false);
  // The deleter is not called for a null pointer, so a run without a log needs no special case at
  // the end.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> picture_log(nullptr, &std::fclose);
  if (!options.picture_log.empty()) {
    picture_log.reset(std::fopen(options.picture_log.c_str(), "w"));
    if (!picture_log) Fatal(kExitUsage, "cannot write '" + options.picture_log + "'");
  }
  // Does nothing without a log file or a renderer, so callers need not test for either. The time
  // is written with six decimals.
  auto log_picture = [&](double seconds) {
    if (!picture_log || !drawer) return;
    const std::string line =
        FormatFixed(seconds, 6) + " " + FormatHex(drawer->PixelHash(), 16) + "\n";
    std::fwrite(line.data(), 1, line.size(), picture_log.get());
  };
  // The scene is built before the manifest is written, since the files are read and checked on the
  // way.
  if (hooks.setup) hooks.setup(engine, options);
  if (!options.write_asset_manifest.empty()) {
    // Only reached when every file passed its checks.
    std::string why;
    // The image pack is attempted only once the manifest has been written. Whichever of the two
    // fails leaves its reason in why.
    if (!WriteAssetManifest(options.write_asset_manifest, &why) ||
        !WriteImagePack(ImagePackPath(options.write_asset_manifest), AssetsDir() + "/images",
                        AssetManifestBuild(), &why))
      Fatal(1, why);
  }
  // One fixed step for the whole run. Frame times are computed as frame * dt and not by adding up
  // steps, so rounding errors do not accumulate.
  const double dt = 1.0 / options.fps;
  std::size_t next = 0;
  long long picture = 0;  // index of the next picture at the refresh rate
  for (int frame = 0; frame < options.frames; ++frame) {
    // Events due by this frame's time arrive between the previous frame and this one.
    const double now = frame * dt;
    // Stops at the first event that is not yet due, so events are queued in script order. At 60
    // fps an event at 0.04 s waits past frame 2 (0.0333) and is queued before frame 3 (0.05). The
    // small tolerance keeps an event meant for exactly a frame's time from slipping to the next
    // one through rounding.
    while (next < script.size() && script[next].seconds <= now + 1e-9)
      engine.QueueInput(script[next++].event);
    // Virtual time runs far ahead of the network: a frame waits for the
    // replies asked for, so each is applied on the frame after its request.
    services.FinishTransfers();
    engine.RunFrame(dt);
    // Leaves before the picture step, so the frame that asks to quit adds no line to the log.
    if (engine.quit_requested()) break;
    if (options.refresh > 0) {
      // The display's pictures due before the next frame.
      while (true) {
        // Pictures are counted over the whole run, so the two rates need not divide evenly. At 60
        // fps and 144 Hz, frame 0 draws pictures at 0, 0.0069 and 0.0139, and frame 1 those at
        // 0.0208 and 0.0278. At 30 Hz every second frame draws one.
        const double at = static_cast<double>(picture) / options.refresh;
        // A picture due exactly at the next frame's time is left to that frame, which draws it at
        // an offset of about 0, so it is not drawn twice.
        if (at >= now + dt - 1e-9) break;
        // Advanced before the test below, so skipping a picture that is already past still moves
        // the loop on.
        ++picture;
        if (at < now - 1e-9) continue;
        engine.DrawBetween(at - now);
        log_picture(at);
      }
    } else if (options.draw_frames) {
      // Without a refresh rate each frame is one picture, logged at the frame's own time.
      log_picture(now);
    }
  }
  // The last frame as it was drawn: the scene and the line pass still stand
  // as the frame left them (see SoftwareRenderer::Capture).
  int result = 0;
  // A failed screenshot only changes the exit code to 1; the shutdown steps below still run, so a
  // report is still produced.
  if (!options.screenshot.empty() && !backend.WriteScreenshot(engine, options.screenshot))
    result = 1;
  // The game hears of the quit first, so on_exit sees the state it leaves behind, with the
  // services still attached.
  engine.NotifyQuit();
  if (hooks.on_exit) hooks.on_exit(engine, options);
  services.Detach(engine);
  // The renderer is destroyed before the engine when this function returns, so the engine must let
  // go of its pointer first.
  engine.SetRenderBackend(nullptr);
  return result;
}

void PrintLine(std::string_view text) {
  // Copied into one buffer so that text and line end go out in a single write; the view need not
  // end in a null character.
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

int RunApp(int argc, char** argv, const GameHooks& hooks, const Backend& backend) {
  // Searched for ahead of the real parsing, so --version works even next to a flag that would be
  // refused. If the hooks give no version, the search is skipped and ParseAppOptions rejects the
  // flag as unknown.
  for (int i = 1; i < argc && hooks.version; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      PrintLine(hooks.version);
      return 0;
    }
  }
  const AppOptions options = ParseAppOptions(argc, argv);
  // Set before either loop starts, because RunHeadless reads the build text back when it writes
  // the image pack.
  if (hooks.version) SetAssetManifestBuild(hooks.version);
  if (options.headless) {
    // Outlives the engine, whose audio sources use it until they go.
    ScopedAudioService audio(backend.OpenAudioDevice(true), options.mute);
    return RunHeadless(options, hooks, backend);
  }
  // Opens the sound device itself, once it has a window to play in.
  return backend.RunWindow(options, hooks);
}

}  // namespace rw
