#pragma once
// A plain 2D value (design units where the figure returns one).

class Point {
 public:
  Point(float x, float y) : _x(x), _y(y) {}
  float x() const { return _x; }
  void set_x(float v) { _x = v; }
  float y() const { return _y; }
  void set_y(float v) { _y = v; }

 private:
  float _x;
  float _y;
};
