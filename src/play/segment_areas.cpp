/*
 * Turns the table of segment layouts into engine templates that build collision areas without any
 * sprites. Each template makes a root object with a Field and one child with a collider for each
 * area. The names come back in table order, which becomes the order in which a replay lays its
 * segments.
 */
#include "engine/engine.h"
#include "play/field.h"
#include "play/segment_table.h"

namespace {

// The object of a node, placed as the asset reader places it.
rw::GameObject* Node(rw::Engine& engine, const char* name, const float (&t)[6],
                     rw::GameObject* parent) {
  rw::GameObject* o = engine.CreateObject(name, parent);
  // The table's y points down and the world's up, so y changes sign, and with it the sense of
  // rotation. Position (400, 240) becomes (4, -2.4); z is not scaled.
  o->SetLocalPosition({t[0] / 100.0f, -t[1] / 100.0f, t[2]});
  o->SetLocalRotation(-t[3]);
  o->SetLocalScale({t[4], t[5], 1});
  return o;
}

rw::GameObject* BuildSegment(rw::Engine& engine, const SegmentLayout& s, rw::GameObject* parent) {
  rw::GameObject* root = Node(engine, s.name, s.transform, parent);
  std::vector<rw::GameObject*> made;
  made.reserve(static_cast<std::size_t>(s.area_count));
  // The reader's collider offset is the file's (none) in world units: y
  // turned over, so a negative zero, as the game's own segments have it.
  const rw::Vec2 off{0.0f / 100.0f, -0.0f / 100.0f};
  for (int i = 0; i < s.area_count; ++i) {
    const SegmentArea& a = s.areas[i];
    rw::GameObject* o = Node(engine, a.name, a.transform, root);
    rw::Collider2D collider;
    if (a.kind == SegmentArea::kBox) {
      collider = {rw::BoxShape{{a.size[0] / 100.0f, a.size[1] / 100.0f}, off}};
    } else if (a.kind == SegmentArea::kCircle) {
      collider = {rw::CircleShape{a.size[0] / 100.0f, off}};
    } else {
      rw::PolygonShape poly;
      poly.offset = off;
      // Polygons share the layout's point array: first_point 10 with point_count 4 takes points 10
      // to 13.
      for (int k = 0; k < a.point_count; ++k) {
        const SegmentPoint q = s.points[a.first_point + k];
        poly.points.push_back({q.x / 100.0f, -q.y / 100.0f});
      }
      collider = {poly};
    }
    o->AddCollider2D(collider);
    o->SetActive(true);
    made.push_back(o);
  }
  root->SetActive(true);
  Field* f = root->AddBehaviour<Field>();
  // The Field lists its areas in area_order, which may differ from the order of creation. Its
  // entries index `made`, so each must be below area_count.
  for (int i = 0; i < s.area_order_count; ++i)
    f->areas.push_back(made[static_cast<std::size_t>(s.area_order[i])]->ref());
  return root;
}

}  // namespace

std::vector<std::string> RegisterSegmentAreaTemplates(rw::Engine& engine) {
  std::vector<std::string> names;
  for (int k = 0; k < kSegmentLayoutCount; ++k) {
    const SegmentLayout& s = kSegmentLayouts[k];
    // The lambda refers to the table's own entry, not to a loop variable, so it stays valid after
    // the loop for as long as the table exists.
    engine.templates().Register(
        s.name, [&s](rw::Engine& e, rw::GameObject* parent) { return BuildSegment(e, s, parent); });
    names.emplace_back(s.name);
  }
  return names;
}
