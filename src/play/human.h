#pragma once
// The stick figure: eleven point masses held by ten distance links, drawn
// as black limb polylines with a head image, carrying a rope on each hand.
// A page drives it: once init() and trans(start); per game step
// hitTest(nullptr, areas), update() and, after a released touch, fire();
// in the late step draw2(); in the line pass draw(); at the end Dispose().
// Positions are design units (y down); counters are in updates.
//
// Body points: 0 head, 1 neck, 2 hip, 3 and 4 elbows, 5 and 6 knees,
// 7 right hand, 8 left hand, 9 and 10 feet.

#include <memory>
#include <string>
#include <vector>

#include "play/body.h"
#include "play/body2.h"
#include "play/line.h"
#include "play/point.h"
#include "play/step_motion.h"
#include "play/wire.h"

namespace rw {
class Engine;
}

class Human : public Line {
 public:
  // The aim point, design units, set by the pages before fire(); one per
  // thread, so that replays on several threads aim their own figures.
  static thread_local float xmouse;
  static thread_local float ymouse;
  static void ResetStatics();

  void init();
  // Shifts the body and both ropes without adding velocity.
  void trans(const Vec& v);
  // Adds v to every body point's position (not the ropes'): extra velocity.
  void addForce(const Vec& v);
  // One constraint pass over every point's links, in list order.
  void adjust();
  // Ropes first, then every body point found on an area is stepped back
  // and backed out (at most eleven passes per point) and ground mode renewed.
  void hitTest(rw::GameObject* field, const SceneObjectList* fields);
  void update();
  // Fires the rope whose turn it is; the turn passes even when that rope
  // ignores the request.
  void fire();
  // Aims at the pointer (screen to design units) and fires: what every page
  // does after a released touch.
  void FireAtPointer(rw::Engine& engine);
  Vec& left_hand() const { return pts[8]; }
  Vec& right_hand() const { return pts[7]; }
  Point GetHumanPos() const { return Point(pts[0].x, pts[0].y); }
  // Limbs, then the ropes, in the line pass; nothing while drawing is off.
  // Each picture draws the points (and the head image) where they stand at
  // its time, between the last two updates (StepMotion).
  void draw();
  // Puts the head image on the head point.
  void draw2();
  void Dispose();

  std::string Body2_link = "Body2";  // head template
  std::string Wire_link = "Wire";    // rope template
  VecList pts;                       // the eleven body points (the polyline list stays empty)
  float size = 4;
  Wire* left_wire = nullptr;   // on point 8
  Wire* right_wire = nullptr;  // on point 7
  int walk_state = 0;
  int on_the_ground = 0;
  bool use_left = true;
  Body2* part10 = nullptr;  // the head image
  std::unique_ptr<body> part1, part2, part3, part4, part5, part6, part7;
  // The body points, then the left and the right rope's, after each update.
  StepMotion motion;

 private:
  Wire* MakeWire(Vec& hand_point);
  void KeepForDrawing();
  std::vector<rw::Vec2> drawn_;  // a rope's points of the picture, kept for its storage
};
