#pragma once
// The engine: owns the scene objects, runs the frame loop, and serves
// engine time, random ranges, pointer state, the screen size, the main
// camera, the 2D point query, named messages and templates.
//
// One frame (RunFrame), in this order:
//   1. engine time advances; queued input is applied: pointer snapshot
//      (went down / went up), press and release callbacks, focus changes,
//      quit; then the drag callback while a press continues;
//   2. Start of behaviours that have not started;
//   3. Update (per-frame step) of every behaviour on an active object, in
//      creation order;
//   4. frame services (tweens, transfers) and waiting tasks;
//   5. LateUpdate (late per-frame step);
//   6. render: OnPostRender (the line pass) with immediate drawing allowed,
//      then the render backend draws sprites and the immediate batches; a
//      backend that draws only when asked (a headless run's screenshot)
//      skips the line pass, and EnsureLinePass builds it for the picture;
//   7. objects whose destruction was asked for are destroyed (OnDestroy).
// A quit (input script, window close) ends the loop after that frame and
// sends the quit notification.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/collider_index.h"
#include "engine/game_object.h"
#include "engine/immediate.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/templates.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace rw {

struct ScreenSize {
  int width = 800;   // pixels
  int height = 480;  // pixels
};

// A part of the platform that runs once per frame after the per-frame
// steps (tweens, HTTP completions, audio bookkeeping).
class FrameService {
 public:
  virtual ~FrameService() = default;
  virtual void OnFrame(Engine& engine) = 0;
};

// Draws a finished frame: the scene's sprites through the main camera, then
// the immediate batches. Headless and window backends implement it.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void RenderFrame(Engine& engine) = 0;
  // False when RenderFrame draws nothing (a picture only on request): the
  // engine then builds no line geometry for its frames. An engine without
  // a backend runs the line pass every frame, so its batches can be read.
  virtual bool DrawsEveryFrame() const { return true; }
};

struct EngineOptions {
  std::uint64_t seed = 1;
  ScreenSize screen;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The engine of this thread (the most recently constructed live one).
  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- Scene objects
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destruction is deferred to the end of the frame; children go too.
  void Destroy(GameObject* object);
  GameObject* Resolve(ObjectRef ref) const;
  // First object active in the hierarchy with this name, in creation order.
  GameObject* Find(std::string_view name) const;
  std::size_t object_count() const { return live_objects_; }
  template <class F>
  void ForEachObject(F&& f) const {
    for (const auto& slot : slots_)
      if (slot.object) f(*slot.object);
  }

  // --- Named messages. With require_receiver, a message that no behaviour
  // on the target handles is written to the log as an error.
  bool SendMessage(ObjectRef target, std::string_view name, const Value& arg = {},
                   bool require_receiver = true);

  // --- Templates
  TemplateRegistry& templates() { return templates_; }
  GameObject* Instantiate(std::string_view template_name, GameObject* parent = nullptr);

  // --- Time, in seconds. Starts at 0 for the first frame.
  float time() const { return static_cast<float>(time_); }
  double precise_time() const { return time_; }
  float delta_time() const { return static_cast<float>(delta_); }
  std::uint64_t frame_count() const { return frame_count_; }

  // --- Random ranges from the one seeded generator.
  Random& random() { return random_; }
  int RandomRange(int min_inclusive, int max_exclusive) {
    return random_.Range(min_inclusive, max_exclusive);
  }
  float RandomRange(float min, float max) { return random_.Range(min, max); }

  // --- Input
  void QueueInput(const InputEvent& event) { input_queue_.push_back(event); }
  const PointerState& pointer() const { return pointer_; }
  bool quit_requested() const { return quit_requested_; }
  // Called when a back-key event (Esc) is applied at the start of a frame.
  void SetBackHandler(std::function<void()> handler) { back_handler_ = std::move(handler); }
  // Called with each Text and Key event applied at the start of a frame
  // (the text field being edited sets it; none: they are dropped).
  void SetTextHandler(std::function<void(const InputEvent&)> handler) {
    text_handler_ = std::move(handler);
  }
  void RequestQuit() { quit_requested_ = true; }
  bool has_focus() const { return focus_; }

  // --- Screen and camera
  ScreenSize screen() const { return screen_; }
  void SetScreen(ScreenSize size) { screen_ = size; }
  GameObject* main_camera() const { return Resolve(main_camera_); }
  void SetMainCamera(GameObject* camera_object) { main_camera_ = ObjectRef(camera_object); }
  // Pixels (top-left origin, y down) to world units through the main camera.
  Vec3 ScreenToWorldPoint(Vec3 pixels) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // --- 2D point query: the first enabled 2D collider on an active object
  // containing the world point. "First" is the collider nearest the camera
  // (lowest world z), then the most recently created. The colliders' world
  // transforms and bounds are cached (engine/collider_index.h), so a
  // collider's shape is fixed once added (add a new one to change it); its
  // enabled flag is read live.
  GameObject* OverlapPoint(Vec2 world) const;
  // The object whose collider (2D or 3D box) takes a press at this world
  // point: the one drawn on top (sorting layer, then order, of its own sprite
  // or else the topmost sprite of its subtree), then the same order as above.
  GameObject* PointerTarget(Vec2 world) const;

  // --- Drawing
  TextureStore& textures() { return textures_; }
  const TextureStore& textures() const { return textures_; }
  Immediate& immediate() { return immediate_; }
  const Immediate& immediate() const { return immediate_; }
  void SetRenderBackend(RenderBackend* backend) { backend_ = backend; }
  // Runs the line pass for the scene as it stands if the last frame skipped
  // it (its backend does not draw every frame); a picture of the frame
  // calls it before drawing.
  void EnsureLinePass();
  RenderBackend* render_backend() const { return backend_; }

  // --- Frame loop
  void AddFrameService(FrameService* service) { services_.push_back(service); }
  void RemoveFrameService(FrameService* service);
  // The frame service of type T that this engine owns, made (and added to
  // the frame) on first use; it lives as long as the engine. T needs a
  // constructor taking Engine&.
  template <class T>
  T& OwnedService();
  // Runs one frame `dt` seconds after the previous one (the first frame is at time 0).
  void RunFrame(double dt);

  // --- Pictures between frames (smooth motion on any display)
  // Frames run at the game's own rate; a display may show more pictures
  // than that. DrawBetween draws one `lag` seconds after this frame's time
  // without running a frame: the line pass again, then the backend. The
  // game draws what its steps move where it stands at time() + draw_lag(),
  // between its last two steps.
  void DrawBetween(double lag);
  // Seconds after time() of the picture being drawn; 0 in a frame's own.
  double draw_lag() const { return draw_lag_; }
  // Whether RunFrame has the backend draw its picture (default); a loop
  // that draws each picture with DrawBetween turns it off.
  void SetDrawInFrames(bool on) { draw_in_frames_ = on; }
  // Inside the line pass: for this picture only the object stands at `world`
  // (where its motion is at the picture's time); the engine puts it back
  // once drawn. A later capture of the last picture (a screenshot) stands
  // it there again.
  void DrawAt(GameObject* object, Vec3 world);
  // Stands the objects of the last picture's DrawAt where they were drawn,
  // for as long as it lives.
  class DrawnPoses {
   public:
    explicit DrawnPoses(Engine& engine);
    ~DrawnPoses();
    DrawnPoses(const DrawnPoses&) = delete;
    DrawnPoses& operator=(const DrawnPoses&) = delete;

   private:
    Engine& engine_;
    std::vector<std::pair<ObjectRef, Vec3>> saved_;  // local positions
  };
  // Sends the quit notification to every behaviour (once).
  void NotifyQuit();
  // Called for every behaviour hook; an exception thrown by game code ends
  // that callback, is logged, and the frame goes on.
  template <class F>
  void Guard(const char* what, F&& f);

 private:
  struct Slot {
    std::unique_ptr<GameObject> object;
    std::uint32_t generation = 1;
  };
  friend class GameObject;
  void RegisterBehaviour(Behaviour* behaviour);
  void ApplyInput();
  void DestroyNow(GameObject* object);
  void CollectDestroyed();
  bool ColliderContains(const GameObject& object, Vec2 world, bool include_3d) const;
  GameObject* Pick(Vec2 world, bool include_3d) const;
  template <class F>
  void ForEachActiveBehaviour(F&& f);

  EngineOptions options_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_slots_;
  std::size_t live_objects_ = 0;
  std::uint64_t next_serial_ = 1;
  // The point query's cache; a query refreshes it, so it changes under const.
  mutable ColliderIndex colliders_;
  std::vector<Behaviour*> behaviours_;  // creation order; null entries are compacted at frame end
  std::vector<GameObject*> pending_destroy_;
  TemplateRegistry templates_;
  TextureStore textures_;
  Immediate immediate_;
  Random random_;
  ScreenSize screen_;
  ObjectRef main_camera_;
  ObjectRef pressed_;  // object that took the current press
  bool press_active_ = false;
  PointerState pointer_;
  std::vector<InputEvent> input_queue_;
  std::function<void(const InputEvent&)> text_handler_;
  std::vector<InputEvent> applying_input_;  // the events ApplyInput works through
  bool quit_requested_ = false;
  bool quit_sent_ = false;
  bool focus_ = true;
  std::function<void()> back_handler_;
  double time_ = 0;
  double delta_ = 0;
  std::uint64_t frame_count_ = 0;
  std::vector<FrameService*> services_;
  std::vector<std::unique_ptr<FrameService>> owned_services_;
  RenderBackend* backend_ = nullptr;
  bool line_pass_stale_ = false;  // the immediate batches are not those of the last frame
  double draw_lag_ = 0;
  bool draw_in_frames_ = true;
  std::vector<std::pair<ObjectRef, Vec3>> draw_poses_;  // world positions of this picture
  // DrawnPoses' storage, kept from picture to picture: drawing allocates nothing.
  std::vector<std::pair<ObjectRef, Vec3>> saved_poses_;
  void LinePass();
  Engine* previous_current_ = nullptr;
};

// Registers the template `name`: one object of that name carrying a new B,
// for behaviours that take no values from an asset file.
template <class B>
void RegisterBehaviourTemplate(TemplateRegistry& templates, const std::string& name);

}  // namespace rw

#include "engine/engine_inl.h"
