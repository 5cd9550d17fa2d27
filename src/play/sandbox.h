#pragma once
// A sandbox for the figure and its ropes, shared by the sandbox tool and
// the tests: the figure's templates (figure, rope, head with a drawn head
// image), a small layout of collision areas, and a page that drops an idle
// figure onto it and fires a rope at every released touch, as the pages do.
//
// Layout (design units): a floor along the bottom, a block in the middle,
// a bar under the top edge for ropes to catch, and a post on the right.

#include "engine/engine.h"
#include "play/human.h"
#include "stage/adapte_interface.h"

// Registers "Human", "Wire", "Body2" and "Head" (and the "head" texture)
// unless the engine already has them.
void RegisterFigureTemplates(rw::Engine& engine);

// A camera object made main, with its ScreenAdaptation fitted to the screen.
rw::GameObject* MakeSandboxCamera(rw::Engine& engine);

// Builds the test layout under parent; returns its collision areas.
SceneObjectList BuildSandboxLayout(rw::Engine& engine, rw::GameObject* parent);

class SandboxPage : public AdapteInterface {
 public:
  // Builds the layout and the figure (at start + the figure's own shape,
  // head at design (200, 190)) and starts the game step "DrawsUpdate".
  void OnInit();
  void DrawsUpdate();
  void LateUpdate() override;
  void draw();
  void Dispose();

  Human* human = nullptr;
  SceneObjectList areas;
  int updates = 0;  // game steps run
};

// The whole sandbox scene: camera, templates and a started page.
SandboxPage* BuildSandbox(rw::Engine& engine);
