/*
 * Advances a run by one step and keeps its segments in step with the camera. StepFigure moves the
 * figure, then FollowFigure moves the camera, takes the score from it, and lays or drops segments.
 * A segment's areas join the shared list when it is laid and leave it when it is dropped. The
 * world root must be set before a figure or segment is made.
 */
#include "play/run_world.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "play/field.h"
#include "play/human.h"
#include "stage/coordinate_system.h"

Human* RunWorld::MakeFigure(const std::string& link) {
  rw::GameObject* o = world_root_->engine().Instantiate(link, world_root_);
  human = o ? o->GetBehaviour<Human>() : nullptr;
  if (human) {
    human->init();
    human->trans(Vec(200, 200));
  }
  return human;
}

void RunWorld::StepFigure() {
  // There is no null check here: MakeFigure must have returned a figure first.
  human->hitTest(nullptr, &areas);
  human->update();
}

RunWorld::Followed RunWorld::FollowFigure(float ahead) {
  Followed out;
  out.head = human->GetHumanPos();
  const float a = std::max(CoordinateSystem::FlashXToWorldX(out.head.x()) / 100, 0.0f);
  // The camera never goes back: from 2.0, a head at 2.5 takes it to 2.5, while a head at 1.9 lets
  // it creep to 2.015.
  camera_x = a - camera_x > 0 ? a : camera_x + 0.015f;
  out.c_x = CoordinateSystem::WorldXToFlashX(camera_x * 100);
  out.score = static_cast<int>(out.c_x - 400);
  // No rope reaches as far ahead as a segment laid early, so the run is
  // the same on every screen.
  if (out.c_x + ahead - static_cast<float>(cur_x) >= 0) {
    // One segment at most comes per call. With ahead 0 and cur_x 400, reaching c_x 400 lays the
    // next at 1200.
    cur_x += 800;
    addNextFields();
  }
  // A segment centred at 400 goes once c_x passes 1300.
  if (!Fields_InAry.empty() && out.c_x - Fields_InAry.front()->x() > 900) RemoveFirstField();
  return out;
}

void RunWorld::addNextFields() {
  if (fields.empty()) {
    rw::LogError("play", "the play page has no segment templates");
    return;
  }
  // Starts at -1, so the first segment takes index 0; with max_field 24, index 23 is followed by
  // 0.
  field_index = field_index + 1 >= max_field ? 0 : field_index + 1;
  rw::GameObject* o = world_root_->engine().Instantiate(
      fields[static_cast<std::size_t>(field_index) % fields.size()], world_root_);
  Field* f = o ? o->GetBehaviour<Field>() : nullptr;
  if (!f) return;
  f->SetFlashPostion(static_cast<float>(cur_x), static_cast<float>(cur_y));
  Fields_InAry.push_back(f);
  AddCollierAreas(f->areas);
}

void RunWorld::RemoveFirstField() {
  if (Fields_InAry.empty()) return;
  Field* f = Fields_InAry.front();
  Fields_InAry.erase(Fields_InAry.begin());
  // The areas are read from f, so this comes before f is retired.
  RemoveCollierAreas(f->areas);
  RetireField(f);
}

void RunWorld::RetireField(Field* f) {
  f->Dispose();
}

void RunWorld::AddCollierAreas(const SceneObjectList& Para) {
  areas.Append(Para);
}

void RunWorld::RemoveCollierAreas(const SceneObjectList& Para) {
  areas.RemoveEach(Para);
}
