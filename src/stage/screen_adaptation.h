#pragma once
// The camera adapter: sits on the main camera's scene object, fits the
// camera to the screen once at start-up so the 800 x 480 design stage fills
// it, and runs the line pass after the camera has rendered each frame,
// letting the registered page draw its ropes and limbs.
//
// Stage code cannot name the page classes, so each page kind that draws
// lines registers itself once with AddPageKind<T>() (T has a draw()); a
// page of a kind not registered draws nothing.

#include <optional>
#include <vector>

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
  static PageSlot Page;      // the page whose lines the line pass draws
  static bool CanDraw;       // the line pass and the pages' line drawing run only while true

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
  // The line material ("line_draw" on "Lines/Colored Blended2"), made on first use.
  const rw::Material& lineMaterial();

  // Post-render step: the line pass.
  void OnPostRender() override;

 private:
  std::optional<rw::Material> _lineMaterial;
  static std::vector<PageDrawer>& Drawers();
};
