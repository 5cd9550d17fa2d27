// The browser build's window loop: the game on a canvas, one frame per due
// animation frame of the browser (paced to 60 a second), pointer input from
// the page, WebGL drawing, and the page's visibility as the focus.
//
// RunWebWindow never returns while the page lives: the browser owns the loop,
// so the objects of the run are kept on the heap for the page's lifetime.
#include "platform/web/web_backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include "engine/frame_pacer.h"
#include "engine/input_gate.h"
#include "engine/log.h"
#include "engine/render_geometry.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/density.h"
#include "platform/services.h"
#include "platform/web/web_js.h"
#include "platform/web/web_text_entry.h"

namespace rw {
namespace {

// Draws each picture with one upload of its vertices and one of its
// indices and a draw a texture change; the page's side (rw_gl_frame) binds
// a texture or switches blending only when that changes. An image goes up
// to the GPU once, and again only when it is painted anew.
class WebGlBackend : public RenderBackend {
 public:
  void RenderFrame(Engine& engine) override {
    int size[2] = {0, 0};
    const int state = rw_gl_begin(size);
    if (state == 0) return;           // the context is lost until the browser restores it
    if (state == 2) on_gpu_.clear();  // restored: its textures are gone
    BuildFrameGeometry(engine, size[0], size[1], geometry_);
    rw_web_drawn(geometry_.waiting_sprites);
    if (store_ != &engine.textures()) {
      rw_gl_forget_textures();
      on_gpu_.clear();
      store_ = &engine.textures();
    }
    vertices_.clear();
    indices_.clear();
    draws_.clear();
    for (const DrawCall& call : geometry_.calls) {
      if (call.indices.empty()) continue;
      const int texture = call.textured ? Upload(engine, call.texture) : -1;
      const int base = static_cast<int>(vertices_.size());
      const int first = static_cast<int>(indices_.size());
      const int count = static_cast<int>(call.indices.size());
      vertices_.insert(vertices_.end(), call.vertices.begin(), call.vertices.end());
      for (int i : call.indices) indices_.push_back(base + i);
      // Neighbours with the same texture are one draw (an image that cannot
      // be drawn draws untextured, as the lines do), also where one of them
      // blends and the other is opaque: blending an opaque triangle (its
      // colours' and texels' alpha all 1) gives the pixels it replaces
      // with. So a rope's solid quads and their fading edges are one draw.
      const bool blend = call.blend;
      const bool opaque = !blend && Opaque(engine, call, texture);
      Draw* last = draws_.empty() ? nullptr : &draws_.back();
      if (last && last->texture == texture &&
          (last->blend == blend || (blend ? last->opaque : opaque))) {
        last->count += count;
        last->blend = last->blend || blend;
        last->opaque = last->opaque && opaque;
      } else {
        draws_.push_back({texture, blend ? 1 : 0, first, count, opaque ? 1 : 0});
      }
    }
    const Color bg = geometry_.background;
    rw_gl_frame(bg.r, bg.g, bg.b, vertices_.data(), static_cast<int>(vertices_.size()),
                indices_.data(), static_cast<int>(indices_.size()),
                reinterpret_cast<const int*>(draws_.data()), static_cast<int>(draws_.size()));
  }

  // Uploads the images painted anew (at the screen's density, between
  // pictures) that the GPU does not hold yet: the picture that first
  // shows one only draws it.
  void UploadRepainted(Engine& engine) {
    if (store_ != &engine.textures()) return;
    const TextureStore& store = engine.textures();
    for (TextureId id = 0; id < store.size(); ++id) {
      const unsigned generation = store.Generation(id);
      if (generation == 0) continue;  // as read from its file or made at start
      if (id < on_gpu_.size() && on_gpu_[id].tried && on_gpu_[id].generation == generation)
        continue;
      Upload(engine, id);
    }
  }

 private:
  // What the GPU holds of an image: the generation last tried and whether
  // it went up (an image without pixels is not tried again until it changes).
  struct OnGpu {
    bool tried = false;
    bool usable = false;
    unsigned generation = 0;
  };
  // One draw of rw_gl_frame: its first four ints as the page reads them.
  struct Draw {
    int texture;  // -1: untextured
    int blend;
    int first;  // the first of its indices
    int count;
    int opaque;  // every triangle of it opaque (not read by the page)
  };
  static_assert(sizeof(Draw) == 5 * sizeof(int));
  static_assert(sizeof(DrawVertex) == 20);  // the page's vertex layout

  // Whether every pixel the call draws is opaque: all its vertices' alpha
  // 1 and its image's (when it has one on the GPU).
  static bool Opaque(const Engine& engine, const DrawCall& call, int texture) {
    if (texture >= 0 && !engine.textures().Opaque(call.texture)) return false;
    for (const DrawVertex& v : call.vertices)
      if (v.a != 255) return false;
    return true;
  }

  // The texture's id once it is on the GPU, or -1 (drawn untextured).
  int Upload(Engine& engine, TextureId id) {
    // A texture painted anew (a dense image in place of its stand-in) goes
    // up again; its generation says so.
    const unsigned generation = engine.textures().Generation(id);
    if (id >= on_gpu_.size()) on_gpu_.resize(id + 1);
    OnGpu& held = on_gpu_[id];
    if (held.tried && held.generation == generation) return held.usable ? static_cast<int>(id) : -1;
    held = {true, false, generation};
    const Image* image = engine.textures().Get(id);
    if (!image || !image->HasPixels()) return -1;
    rw_gl_texture(static_cast<int>(id), image->width, image->height, image->rgba.data());
    held.usable = true;
    return static_cast<int>(id);
  }

  FrameGeometry geometry_;
  const void* store_ = nullptr;
  std::vector<OnGpu> on_gpu_;  // by texture id
  // The picture as the page draws it; the storage is kept from picture to picture.
  std::vector<DrawVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Draw> draws_;
};

struct WebRun {
  std::unique_ptr<ScopedAudioService> audio;  // made first, gone last
  AppOptions options;
  GameHooks hooks;
  std::unique_ptr<AppServices> services;
  std::unique_ptr<Engine> engine;
  WebGlBackend backend;
  FramePacer pacer;
  bool visible = true;
  bool ended = false;
  // Dense images still to paint between pictures, and whether that is asked for.
  bool replacements_left = true;
  bool painting_asked = false;
  InputGate input;  // at most one press or release a frame

  void Queue(const InputEvent& event) { input.Queue(*engine, event); }
  void NextFrame() { input.NextFrame(*engine); }
};

WebRun* g_run = nullptr;

// Time each picture gives to making sound clips: an eighth of a 60 Hz
// picture, so the music is made in about half a second of pictures.
constexpr double kClipSecondsPerPicture = 0.002;

// The game's screen follows the window (resized, a phone turned).
void FollowScreen(Engine& engine) {
  int size[2] = {0, 0};
  rw_web_screen(size);
  if (size[0] > 0 && size[1] > 0 &&
      (size[0] != engine.screen().width || size[1] != engine.screen().height))
    engine.SetScreen({size[0], size[1]});
}

void EndRun() {
  WebRun& run = *g_run;
  run.ended = true;
  emscripten_cancel_main_loop();
  run.engine->NotifyQuit();
  if (run.hooks.on_exit) run.hooks.on_exit(*run.engine, run.options);
  run.services->Detach(*run.engine);
}

// The dense image goes up to the GPU in the same task, in place of the
// stand-in there, so that the next picture only draws.
void PaintBetweenPictures(void*) {
  if (!g_run || g_run->ended) return;
  g_run->painting_asked = false;
  g_run->replacements_left = g_run->engine->textures().PaintNextReplacement();
  g_run->backend.UploadRepainted(*g_run->engine);
}

void Frame() {
  WebRun& run = *g_run;
  if (run.ended || !run.visible) return;
  const double now = emscripten_get_now() / 1000.0;
  FollowScreen(*run.engine);
  // Every animation frame draws a picture, as far past the last frame as
  // the clock has come (smooth motion at the display's rate); a frame of
  // the game runs only when one is due.
  if (const auto step = run.pacer.Tick(now)) {
    run.engine->RunFrame(*step);
    run.NextFrame();
    rw_web_frame_done();
    if (run.engine->quit_requested()) {
      EndRun();
      return;
    }
  }
  run.engine->DrawBetween(run.pacer.SinceFrame(now));
  rw_web_picture_done();
  // Painting a dense image can take a good part of a frame: one a task,
  // after the picture is on its way to the screen, so that the first
  // pictures show the stand-ins at once and sharpen over the next frames.
  if (run.replacements_left && !run.painting_asked) {
    run.painting_asked = true;
    emscripten_set_timeout(PaintBetweenPictures, 0, nullptr);
  }
  MakeWebAudioClips(run.audio->device(), kClipSecondsPerPicture);
}

}  // namespace

int RunWebWindow(const AppOptions& options, const GameHooks& hooks) {
  SetLogSink([](const LogLine& line) {
    const std::string text =
        "[" + std::string(LogLevelName(line.level)) + "] " + line.category + ": " + line.text;
    rw_web_log(static_cast<int>(line.level), text.c_str());
  });
  if (!rw_web_start()) {
    LogError("web", "this browser offers no WebGL; the game cannot draw");
    return 1;
  }
  // The canvas's backing store is in device pixels: the density of the
  // images the game makes at start-up.
  int canvas_size[2] = {options.width, options.height};
  rw_gl_begin(canvas_size);
  SetTextureDensity(DensityFor(canvas_size[0], canvas_size[1]));
  g_run = new WebRun();
  g_run->options = options;
  g_run->hooks = hooks;
  WebRun& run = *g_run;
  run.audio = std::make_unique<ScopedAudioService>(OpenWebAudioDevice(false), options.mute);
  run.services = std::make_unique<AppServices>(options, BuildBackend(), hooks.make_host);
  int screen[2] = {options.width, options.height};
  rw_web_screen(screen);
  run.engine =
      std::make_unique<Engine>(EngineOptions{options.seed, ScreenSize{screen[0], screen[1]}});
  run.services->Attach(*run.engine);
  static WebTextEntry text_entry;
  GetServices().text_entry = &text_entry;
  run.engine->SetRenderBackend(&run.backend);
  run.engine->SetDrawInFrames(false);
  run.engine->textures().DeferReplacements(true);
  if (hooks.setup) hooks.setup(*run.engine, options);
  // 0 frames a second: the browser's animation frames; Frame paces them.
  // Does not return (the browser runs the loop from here on).
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}

}  // namespace rw

// Pointer input from the page, in engine pixels: kind 0 down, 1 move, 2 up.
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_pointer(int kind, float x, float y) {
  if (!rw::g_run || rw::g_run->ended) return;
  const rw::InputKind kinds[3] = {rw::InputKind::Down, rw::InputKind::Move, rw::InputKind::Up};
  if (kind < 0 || kind > 2) return;
  rw::g_run->Queue({kinds[kind], x, y});
}

// The page's text box (web_text_entry.js): kind 0 its whole text, 1
// Enter, 2 Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_text(int kind, const char* text) {
  if (!rw::g_run || rw::g_run->ended || kind < 0 || kind > 2) return;
  rw::InputEvent e{kind == 0 ? rw::InputKind::Text : rw::InputKind::Key};
  if (kind == 0) {
    e.replace = true;
    e.text = std::string(text ? text : "").substr(0, rw::kMaxInputText);
  } else {
    e.key = kind == 1 ? rw::EditKey::Enter : rw::EditKey::Escape;
  }
  rw::g_run->Queue(e);
}

// The page was hidden (0) or shown again (1). Hiding delivers the focus
// loss in a frame of its own at once (the game posts a pending score), then
// the loop stops until the page shows again.
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_visibility(int visible) {
  if (!rw::g_run || rw::g_run->ended) return;
  rw::WebRun& run = *rw::g_run;
  if ((visible != 0) == run.visible) return;
  run.visible = visible != 0;
  rw::InputEvent focus{rw::InputKind::Focus};
  focus.focus = run.visible;
  run.engine->QueueInput(focus);
  // A hidden page is paused: its music loop is silent until it shows again.
  run.audio->device().SetMasterMute(!run.visible || run.options.mute);
  if (!run.visible) {
    run.engine->RunFrame(0);
    run.NextFrame();
    rw_web_frame_done();
    emscripten_pause_main_loop();
  } else {
    run.pacer.Restart();
    emscripten_resume_main_loop();
  }
}

// The density the game's images are made at (1: the stage's own pixels):
// the page fetches the images a denser screen paints itself only at 1.
extern "C" EMSCRIPTEN_KEEPALIVE int rw_web_texture_density() {
  return rw::TextureDensity();
}

// The images of the site's later packages are in the in-memory files now.
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_later_arrived() {
  if (rw::g_run && rw::g_run->engine) rw::g_run->engine->textures().Arrived();
}

// The game's report (the --report JSON of the desktop build) as it stands
// now, for the page's tests. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rw_web_report() {
  static std::string text;
  text = "null";
  if (rw::g_run && rw::g_run->hooks.report) text = rw::g_run->hooks.report(*rw::g_run->engine);
  return text.c_str();
}
