/*
 * Keeps one node of the scene tree consistent: its cached active state, its place among its
 * parent's children, its transform and the parts it owns. World values are computed by walking up
 * the parents at each request, while activity is pushed down the subtree when it changes. Changes
 * of activity, parent, 2D collider or transform are reported to the engine's collider cache.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"

namespace rw {

GameObject::GameObject(Engine* engine, std::uint32_t index, std::uint32_t generation,
                       std::uint64_t serial)
    : engine_(engine), index_(index), generation_(generation), serial_(serial) {}

GameObject::~GameObject() = default;

void GameObject::UpdateActiveInHierarchy() {
  // Reads the parent's cached flag, so a parent must be updated before its children; the recursion
  // below goes in that order.
  const bool now = active_ && (!parent_ || parent_->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;  // then the subtree is unchanged too
  active_in_hierarchy_ = now;
  for (GameObject* c : children_) c->UpdateActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  const bool was_active = activeInHierarchy();
  active_ = active;
  UpdateActiveInHierarchy();
  Changed();
  if (!was_active && activeInHierarchy()) RunEnable();
}

void GameObject::RunEnable() {
  // Loops by index because OnEnable may add behaviours or children, and a growing vector would
  // invalidate iterators.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i].get();
    engine_->Guard("OnEnable", [b] { b->OnEnable(); });
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->active_) children_[i]->RunEnable();
}

void GameObject::SetParent(GameObject* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Both values depend on the old parent, so they are read before the links change.
  const Vec3 world = position();
  const bool was_active = activeInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  UpdateActiveInHierarchy();
  Changed();
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) SetPosition(world);
  if (!was_active && activeInHierarchy()) RunEnable();
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name && !c->destroying_) return c;
  return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (auto* c : children_) {
    if (c->name_ == name && !c->destroying_) return c;
    if (auto* d = c->FindDescendant(name)) return d;
  }
  return nullptr;
}

Affine GameObject::WorldTransform() const {
  // Most objects are not rotated: no sine and cosine for them (the same values).
  const float radians = rotation_z_ * std::numbers::pi_v<float> / 180.0f;
  const float cs = rotation_z_ == 0 ? 1.0f : std::cos(radians);
  const float sn = rotation_z_ == 0 ? 0.0f : std::sin(radians);
  // Scales first, then rotates, then translates: with scale 2 and rotation 90, local (1, 0) goes
  // to (0, 2) plus the position.
  Affine local{cs * local_scale_.x, sn * local_scale_.x, -sn * local_scale_.y,
               cs * local_scale_.y, local_position_.x,   local_position_.y};
  return parent_ ? parent_->WorldTransform() * local : local;
}

float GameObject::WorldZ() const {
  return local_position_.z + (parent_ ? parent_->WorldZ() : 0.0f);
}

Vec3 GameObject::position() const {
  if (!parent_) return local_position_;
  const Vec2 p = parent_->WorldTransform().Apply({local_position_.x, local_position_.y});
  return {p.x, p.y, WorldZ()};
}

void GameObject::SetPosition(Vec3 world) {
  if (!parent_) {
    local_position_ = world;
    Moved();
    return;
  }
  // Undoes the parent's transform: under an unrotated parent at x 10 with scale 2, world x 16
  // becomes local x 3. Depth just adds up along the parents, so a difference is enough.
  const Vec2 p = parent_->WorldTransform().Inverse().Apply({world.x, world.y});
  local_position_ = {p.x, p.y, world.z - parent_->WorldZ()};
  Moved();
}

void GameObject::Changed() {
  engine_->colliders_.SceneChanged();
}

void GameObject::Moved() {
  ++move_stamp_;
  engine_->colliders_.Moved(this);
}

void GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
  // The owner and the registration are set before OnEnable runs, so the hook can already rely on
  // them.
  behaviour->owner_ = this;
  Behaviour* raw = behaviour.get();
  behaviours_.push_back(std::move(behaviour));
  engine_->RegisterBehaviour(raw);
  if (activeInHierarchy()) engine_->Guard("OnEnable", [raw] { raw->OnEnable(); });
}

SpriteRenderer& GameObject::AddRenderer() {
  renderer_ = std::make_unique<SpriteRenderer>();
  return *renderer_;
}

Collider2D& GameObject::AddCollider2D(Collider2D collider) {
  // Overwrites any serial the caller set; a replacement takes a later number and so counts as
  // newer in the point query.
  collider.serial = engine_->next_serial_++;
  collider2d_ = std::make_unique<Collider2D>(std::move(collider));
  Changed();
  return *collider2d_;
}

BoxCollider3D& GameObject::AddCollider3D(BoxCollider3D collider) {
  collider.serial = engine_->next_serial_++;
  collider3d_ = std::make_unique<BoxCollider3D>(collider);
  return *collider3d_;
}

Camera& GameObject::AddCamera() {
  camera_ = std::make_unique<Camera>();
  return *camera_;
}

}  // namespace rw
