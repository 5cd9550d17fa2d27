#include "pages/side_scenery.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace {

// A copy of `from`'s picture (no collider, no behaviour) under `parent`,
// moved by dx world units.
rw::GameObject* CopyPicture(rw::Engine& engine, const rw::GameObject& from, rw::GameObject* parent,
                            float dx, const std::string& name) {
  if (!from.renderer()) return nullptr;
  rw::GameObject* copy = engine.CreateObject(name, parent);
  rw::Vec3 p = from.localPosition();
  p.x += dx;
  copy->SetLocalPosition(p);
  copy->SetLocalScale(from.localScale());
  copy->SetLocalRotation(from.localRotation());
  copy->AddRenderer() = *from.renderer();
  return copy;
}

}  // namespace

void SideScenery::Extend(rw::GameObject* page, float side) {
  if (!page || !(side > covered_)) return;
  rw::Engine& engine = page->engine();
  const rw::GameObject* back = page->FindChild("back");
  // The backdrop once each side covers any side up to a stage width.
  if (covered_ == 0 && back) {
    for (const float dx : {-8.0f, 8.0f})
      if (rw::GameObject* c = CopyPicture(engine, *back, page, dx, "back_side"))
        copies_.push_back(c->ref());
  }
  // The ground row goes on with the spacing of its first two blocks.
  rw::GameObject* row = page->FindChild("ground");
  if (row && row->children().size() >= 2) {
    const rw::GameObject* first = row->children().front();
    const rw::GameObject* last = row->children()[row->children().size() - 1 - ground_laid_ * 2];
    const float step = row->children()[1]->localPosition().x - first->localPosition().x;
    const float half = first->renderer() ? first->renderer()->size.x * 0.5f : 0;
    if (step > 0) {
      const float right = last->localPosition().x;
      const float edge = 4 + side / 100;  // the screen's edge, world units from the stage centre
      const int want = static_cast<int>(std::ceil((edge - half - right) / step - 1e-4f));
      const std::vector<rw::GameObject*> originals(row->children().begin(),
                                                   row->children().end() - ground_laid_ * 2);
      const rw::GameObject& left_block = *originals.front();
      const rw::GameObject& right_block = *originals.back();
      for (int k = ground_laid_ + 1; k <= want; ++k) {
        for (const auto& [from, dx] :
             {std::pair{&left_block, -step * k}, std::pair{&right_block, step * k}})
          if (rw::GameObject* c = CopyPicture(engine, *from, row, dx, "ground_side"))
            copies_.push_back(c->ref());
        ++ground_laid_;
      }
    }
  }
  covered_ = side;
}
