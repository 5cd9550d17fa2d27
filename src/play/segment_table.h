#pragma once
// The level segments' collision areas without their pictures: what the
// step needs of a segment. kSegmentLayouts is written from the segment
// files at build time by tools/make_segment_table.py, every number
// the float the asset reader makes of the file's; a replay builds its
// segments from it, so the simulation needs no asset folder.

#include <string>
#include <vector>

namespace rw {
class Engine;
}

struct SegmentPoint {
  float x, y;
};

// One collider node of a segment file, in design units, y down, degrees
// clockwise, as the file says.
struct SegmentArea {
  const char* name;
  float transform[6];  // position x, y; z; rotation; scale x, y
  enum Kind { kBox, kCircle, kPolygon } kind;
  float size[2];    // box: width, height; circle: radius, 0
  int first_point;  // polygon: its points in the layout's points
  int point_count;
};

struct SegmentLayout {
  const char* name;  // the segment's template name
  float transform[6];
  const SegmentArea* areas;  // in the file's order
  int area_count;
  const SegmentPoint* points;
  const int* area_order;  // the file's "areas" list: indices into areas
  int area_order_count;
};

extern const SegmentLayout kSegmentLayouts[];
extern const int kSegmentLayoutCount;

// Registers a template per segment (its name: an object with a Field
// holding its collision areas, built as the asset reader builds the
// file's colliders) and returns the names in the order of play.
std::vector<std::string> RegisterSegmentAreaTemplates(rw::Engine& engine);
