#pragma once
// RunWorld: what a run's step changes, apart from any page: the figure,
// the segments laid one after another to the right with their collision
// areas, the camera's creep behind the figure and the score, the distance
// the camera has travelled. The play page (pages/main_page.h) is one and
// adds what a player sees and hears; a replay (play/replay.h) steps one
// alone on an engine of its own. Design units (y down) unless a name says
// world; counters in game steps.
//
// One game step: StepFigure(); the rope shots of this step (Human::fire);
// FollowFigure(); the run is over when Fell() says so.

#include <string>
#include <vector>

#include "play/point.h"
#include "play/scene_object_list.h"

namespace rw {
class GameObject;
}
class Field;
class Human;

class RunWorld {
 public:
  virtual ~RunWorld() = default;

  // The figure from its template under the world's root, set up at the
  // start (init, moved by (200, 200)); nullptr when the template makes none.
  Human* MakeFigure(const std::string& link);
  // The figure against the areas, then its update.
  void StepFigure();
  struct Followed {
    Point head{0, 0};  // the head where the step left it
    float c_x = 400;   // design x of the camera's centre after its move
    int score = 0;     // the camera's travel
  };
  // The camera follows the head or creeps (camera_x), then segments come
  // (`ahead` design units earlier than the stage's edge needs them: a
  // screen wider than the stage) and the oldest goes.
  Followed FollowFigure(float ahead);
  // The head below design y 650 or more than 500 left of the camera centre.
  static bool Fell(float c_x, const Point& head) { return head.y() > 650 || c_x - head.x() > 500; }

  // --- Segments
  // Places the next segment of `fields` at (cur_x, cur_y).
  void addNextFields();
  // Removes the oldest segment and its areas (RetireField).
  void RemoveFirstField();
  void AddCollierAreas(const SceneObjectList& Para);
  void RemoveCollierAreas(const SceneObjectList& Para);

  // The segment templates, used in this order and then again from the first.
  std::vector<std::string> fields;
  int max_field = 24;  // number of segment templates: the length of `fields`
  Human* human = nullptr;
  // Collision areas of all segments in play.
  SceneObjectList areas;
  int cur_x = 400;       // design x of the next segment's centre
  int cur_y = 240;       // design y of every segment's centre
  int field_index = -1;  // index in `fields` of the segment placed last
  // The segments in play, oldest first.
  std::vector<Field*> Fields_InAry;
  float camera_x = 0;  // world x of the camera after the last step

 protected:
  // Where segments and the figure go (the play page's own object).
  void SetWorldRoot(rw::GameObject* root) { world_root_ = root; }
  // A segment out of play: disposed here; a page may keep it on the screen.
  virtual void RetireField(Field* f);

 private:
  rw::GameObject* world_root_ = nullptr;
};
