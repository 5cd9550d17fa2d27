#pragma once
// Point masses moved by position Verlet integration, and the distance links
// between them. A point keeps its current and previous position; its
// velocity is their difference. Whoever moves a point writes x and y
// directly and the next update() carries the change on as velocity.
// Positions are in design units (y down) as the figure and ropes use them;
// Vec itself is unit-free and doubles as a plain 2D offset.

#include <cstddef>
#include <memory>
#include <vector>

class Vec {
 public:
  Vec(float xx, float yy) : x(xx), y(yy), px(xx), py(yy) {}

  // Links this point to other with the present distance as rest length. The
  // link lives on this point only; other keeps no record of it and must
  // outlive it (both belong to the same figure or rope). The link goes to the
  // front or the back of the list at random (engine random range), so the
  // solving order differs from one figure to the next.
  void addLink(Vec& other);
  float distance(const Vec& other) const;
  void clearLinks();

  // One integration step; o is the damping factor (1 keeps the full velocity, 0 stops the point).
  void update(float o);
  // Moves both points along their line so they end `distance` apart; each
  // takes half the correction. Coincident points are left alone.
  void adjustUnit(Vec& other, float distance);
  // As adjustUnit, with this point taking the share al and other 1 - al.
  void adjustUnitRate(Vec& other, float distance, float al);
  // One pass over this point's links in list order, at their rest lengths.
  void adjustLinks();
  // One pass at every rest length times scale.
  void adjustLinks2(float scale);

  const std::vector<Vec*>& Links() const { return links; }
  const std::vector<float>& Distances() const { return distances; }

  float x;
  float y;
  float px;
  float py;
  float vx = 0;
  float vy = 0;

 private:
  std::vector<Vec*> links;       // partners, not owned
  std::vector<float> distances;  // rest length of links[i]
};

using VecPtr = std::shared_ptr<Vec>;

// A list of points shared by reference: a copy of a VecList is the same
// list, so a limb that is given a list draws whatever that list holds later.
class VecList {
 public:
  VecList() : items_(std::make_shared<std::vector<VecPtr>>()) {}

  std::size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  Vec& operator[](std::size_t i) const { return *(*items_)[i]; }
  const VecPtr& ptr(std::size_t i) const { return (*items_)[i]; }
  Vec& back() const { return *items_->back(); }
  void push_back(VecPtr p) { items_->push_back(std::move(p)); }
  // Appends a new point at (x, y) and returns it.
  Vec& add(float x, float y) {
    items_->push_back(std::make_shared<Vec>(x, y));
    return *items_->back();
  }
  void reserve(std::size_t n) { items_->reserve(n); }
  bool SameList(const VecList& other) const { return items_ == other.items_; }
  auto begin() const { return items_->begin(); }
  auto end() const { return items_->end(); }

 private:
  std::shared_ptr<std::vector<VecPtr>> items_;
};
