#pragma once
// The camera adapter: sits on the main camera's scene object, fits the
// camera to the screen so the 800 x 480 design stage fills its height and
// runs the line pass after the camera has rendered each frame, letting the
// registered page draw its ropes and limbs.
//
// On a screen wider than 5:3 the camera shows more of the world beside the
// stage (side_width design units each side, up to a 21:9 screen; wider
// still, black bars beside); on a narrower one the stage keeps its shape
// with black bars above and below. A screen held upright shows the stage's
// width across it (the game waits there under a picture asking to turn the
// phone, pages/turn_phone.h). The fit follows the screen when its size
// changes (a window resized, a phone turned).
//
// Stage code cannot name the page classes, so each page kind that draws
// lines registers itself once with AddPageKind<T>() (T has a draw()); a
// page of a kind not registered draws nothing.

#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/material.h"
#include "engine/object_ref.h"
#include "stage/adapte_interface.h"

// The page the line pass draws. Assign a page (or nullptr for none); it
// reads as none once the page's scene object is gone, so a page that was
// destroyed without clearing it is never reached.
class PageSlot {
 public:
  PageSlot& operator=(AdapteInterface* page);
  AdapteInterface* get() const;
  explicit operator bool() const { return get() != nullptr; }

 private:
  AdapteInterface* page_ = nullptr;
  rw::ObjectRef object_;
};

class ScreenAdaptation : public AdapteInterface {
 public:
  static float width;        // design stage width
  static float height;       // design stage height
  static float clip_width;   // half the cut-off stage width, world units
  static float clip_height;  // not changed here; windows move themselves by it
  static float maxRatio;     // tallest height / width ratio the visible width follows
  static float side_width;   // design units of world shown beside the stage, each side
  // The widest screens of the 21:9 kind (2560 x 1080, 3440 x 1440); wider
  // ones get bars beside.
  static constexpr float kWidestAspect = 2.4f;
  static PageSlot Page;  // the page whose lines the line pass draws
  static bool CanDraw;   // the line pass and the pages' line drawing run only while true

  static void ResetStatics();

  // Registers a page kind for the line pass: its draw() is called while a
  // page of that kind is Page.
  template <class T>
  static void AddPageKind() {
    AddPageDrawer([](AdapteInterface& page) {
      auto* p = dynamic_cast<T*>(&page);
      if (p) p->draw();
      return p != nullptr;
    });
  }
  using PageDrawer = bool (*)(AdapteInterface& page);  // false: not this kind
  static void AddPageDrawer(PageDrawer drawer);

  void init();
  // Fits the camera on this scene object to the screen.
  void Adaptation();
  // Whether the screen is taller than wide (a phone held upright).
  static bool Portrait(const rw::Engine& engine);
  // Late per-frame step: fits again when the screen's size has changed.
  void LateUpdate() override;
  // The line material ("line_draw" on "Lines/Colored Blended2"), made on first use.
  const rw::Material& lineMaterial();

  // Post-render step: the line pass.
  void OnPostRender() override;

 private:
  // The camera's shape and rectangle for the screen's size; false
  // without a camera.
  bool Fit();
  std::optional<rw::Material> _lineMaterial;
  rw::ScreenSize fitted_{0, 0};  // the screen size of the last fit
  static std::vector<PageDrawer>& Drawers();
};
