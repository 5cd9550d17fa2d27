// Written by tools/make_segment_table.py from the segment files: do not edit.
#include "play/segment_table.h"

// clang-format off
namespace {

constexpr SegmentArea kAreas0[] = {
    {"ground0", {-0x1.9p+6f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.2cp+9f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.68p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+6f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.45p+8f, -0x1.4p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor1", {-0x1.5ep+7f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor2", {-0x1.9p+4f, -0x1.4p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor3", {0x1.f4p+6f, -0x1.0cp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor4", {0x1.13p+8f, -0x1.78p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
};
constexpr SegmentPoint kPoints0[] = {{0.0f, 0.0f}};
constexpr int kOrder0[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas1[] = {
    {"ground0", {-0x1.cap+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.56p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.cap+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.56p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.44p+8f, -0x1.68p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor1", {-0x1.58p+7f, -0x1.2cp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor2", {-0x1.4p+4f, -0x1.a8p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor3", {0x1.0ap+7f, -0x1.48p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor4", {0x1.1dp+8f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
};
constexpr SegmentPoint kPoints1[] = {{0.0f, 0.0f}};
constexpr int kOrder1[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas2[] = {
    {"ground0", {-0x1.cdp+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.53p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.cep+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.52p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.43p+8f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor1", {-0x1.5p+7f, -0x1.2p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor2", {-0x1.cp+3f, -0x1.1p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor3", {0x1.18p+7f, -0x1.6p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor4", {0x1.27p+8f, -0x1.3p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
};
constexpr SegmentPoint kPoints2[] = {{0.0f, 0.0f}};
constexpr int kOrder2[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas3[] = {
    {"ground0", {-0x1.dp+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.5p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.d1p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4fp+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.42p+8f, -0x1.34p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor1", {-0x1.4ap+7f, -0x1.98p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor2", {-0x1.2p+3f, -0x1.58p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor3", {0x1.28p+7f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.ep+5f, 0x1.ep+5f}, 0, 0},
    {"anchor4", {0x1.3p+8f, -0x1.1p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
};
constexpr SegmentPoint kPoints3[] = {{0.0f, 0.0f}};
constexpr int kOrder3[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas4[] = {
    {"ground0", {-0x1.d4p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4cp+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.d4p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4cp+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.41p+8f, -0x1p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor1", {-0x1.44p+7f, -0x1.14p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor2", {-0x1.8p+1f, -0x1.48p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor3", {0x1.36p+7f, -0x1.3cp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor4", {0x1.3ap+8f, -0x1.98p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
};
constexpr SegmentPoint kPoints4[] = {{0.0f, 0.0f}};
constexpr int kOrder4[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas5[] = {
    {"ground0", {-0x1.d7p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.49p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.d7p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.49p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.4p+8f, -0x1.9p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor1", {-0x1.3ep+7f, -0x1.68p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor2", {0x1p+1f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor3", {0x1.46p+7f, -0x1.ep+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor4", {0x1.44p+8f, -0x1.18p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
};
constexpr SegmentPoint kPoints5[] = {{0.0f, 0.0f}};
constexpr int kOrder5[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas6[] = {
    {"ground0", {-0x1.dap+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.46p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.dbp+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.45p+8f, 0x1.4p+6f}, 0, 0},
    {"pillar0", {0x1.ep+6f, -0x1.98p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.7p+6f}, 0, 0},
    {"anchor0", {-0x1.3ep+8f, -0x1.1cp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor1", {-0x1.36p+7f, -0x1.38p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor2", {0x1p+3f, -0x1.44p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor3", {0x1.56p+7f, -0x1.88p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor4", {0x1.4ep+8f, -0x1.7p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
};
constexpr SegmentPoint kPoints6[] = {{0.0f, 0.0f}};
constexpr int kOrder6[] = {0, 1, 2, 3, 4, 5, 6, 7};

constexpr SegmentArea kAreas7[] = {
    {"ground0", {-0x1.ddp+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.43p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.dep+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.42p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.3dp+8f, -0x1.78p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor1", {-0x1.3p+7f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor2", {0x1.ap+3f, -0x1.ap+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor3", {0x1.64p+7f, -0x1.1cp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor4", {0x1.57p+8f, -0x1.3p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
};
constexpr SegmentPoint kPoints7[] = {{0.0f, 0.0f}};
constexpr int kOrder7[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas8[] = {
    {"ground0", {-0x1.e1p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.3fp+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.e1p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.3fp+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.3cp+8f, -0x1.2p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor1", {-0x1.2ap+7f, -0x1.5p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor2", {0x1.2p+4f, -0x1.8p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor3", {0x1.74p+7f, -0x1.8p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor4", {0x1.61p+8f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
};
constexpr SegmentPoint kPoints8[] = {{0.0f, 0.0f}};
constexpr int kOrder8[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas9[] = {
    {"ground0", {-0x1.3p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.8p+7f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0.0f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.7p+7f, 0x1.4p+6f}, 0, 0},
    {"ground2", {0x1.3p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.8p+7f, 0x1.4p+6f}, 0, 0},
    {"pillar0", {0x1.ep+6f, -0x1.92p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.88p+6f}, 0, 0},
    {"anchor0", {-0x1.3bp+8f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor1", {-0x1.24p+7f, -0x1.6p+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
    {"anchor2", {0x1.8p+4f, -0x1.24p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor3", {0x1.82p+7f, -0x1.18p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor4", {0x1.6bp+8f, -0x1.54p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.9p+6f, 0x1p+4f}, 0, 0},
};
constexpr SegmentPoint kPoints9[] = {{0.0f, 0.0f}};
constexpr int kOrder9[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

constexpr SegmentArea kAreas10[] = {
    {"ground0", {-0x1.e7p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.39p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.e8p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.38p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.3ap+8f, -0x1.58p+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor1", {-0x1.1cp+7f, -0x1.78p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor2", {0x1.dp+4f, -0x1.9p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor3", {0x1.92p+7f, -0x1.ep+5f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 4, 4},
    {"anchor4", {0x1.75p+8f, -0x1.4p+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
};
constexpr SegmentPoint kPoints10[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder10[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas11[] = {
    {"ground0", {-0x1.eap+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.36p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.ebp+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.35p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.39p+8f, -0x1.2p+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor1", {-0x1.16p+7f, -0x1.28p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor2", {0x1.18p+5f, -0x1p+5f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor3", {0x1.a2p+7f, -0x1.6p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor4", {0x1.7fp+8f, -0x1.7p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
};
constexpr SegmentPoint kPoints11[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder11[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas12[] = {
    {"ground0", {-0x1.eep+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.32p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.eep+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.32p+8f, 0x1.4p+6f}, 0, 0},
    {"pillar0", {0x1.ep+6f, -0x1.8cp+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.ap+6f}, 0, 0},
    {"anchor0", {-0x1.38p+8f, -0x1.7p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor1", {-0x1.1p+7f, -0x1.9cp+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor2", {0x1.4p+5f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor3", {0x1.bp+7f, -0x1.1p+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor4", {0x1.88p+8f, -0x1.28p+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 4, 4},
};
constexpr SegmentPoint kPoints12[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder12[] = {0, 1, 2, 3, 4, 5, 6, 7};

constexpr SegmentArea kAreas13[] = {
    {"ground0", {-0x1.f1p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.2fp+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.f1p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.2fp+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.37p+8f, -0x1.2cp+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor1", {-0x1.0ap+7f, -0x1.ep+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor2", {0x1.7p+5f, -0x1.68p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor3", {0x1.cp+7f, -0x1.68p+5f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 4, 4},
};
constexpr SegmentPoint kPoints13[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder13[] = {0, 1, 2, 3, 4, 5};

constexpr SegmentArea kAreas14[] = {
    {"ground0", {-0x1.36p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.68p+7f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0.0f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+7f, 0x1.4p+6f}, 0, 0},
    {"ground2", {0x1.36p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.68p+7f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.36p+8f, -0x1.acp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor1", {-0x1.02p+7f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor2", {0x1.98p+5f, -0x1.ap+3f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor3", {0x1.dp+7f, -0x1.3p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
};
constexpr SegmentPoint kPoints14[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder14[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas15[] = {
    {"ground0", {-0x1.f7p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.29p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.f8p+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.28p+8f, 0x1.4p+6f}, 0, 0},
    {"pillar0", {0x1.ep+6f, -0x1.86p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.b8p+6f}, 0, 0},
    {"anchor0", {-0x1.35p+8f, -0x1.bp+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor1", {-0x1.f8p+6f, -0x1.74p+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor2", {0x1.c8p+5f, -0x1.6p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor3", {0x1.dep+7f, -0x1.b4p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
};
constexpr SegmentPoint kPoints15[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder15[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas16[] = {
    {"ground0", {-0x1.fbp+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.25p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.fbp+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.25p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.34p+8f, -0x1.ep+5f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor1", {-0x1.ecp+6f, -0x1.2p+3f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor2", {0x1.fp+5f, -0x1.34p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.4p+5f}, 0, 0},
    {"anchor3", {0x1.eep+7f, -0x1.ap+4f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 4, 4},
};
constexpr SegmentPoint kPoints16[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder16[] = {0, 1, 2, 3, 4, 5};

constexpr SegmentArea kAreas17[] = {
    {"ground0", {-0x1.fep+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.22p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.fep+7f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.22p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.33p+8f, -0x1.8p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor1", {-0x1.ep+6f, -0x1.5p+5f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor2", {0x1.0cp+6f, -0x1.c4p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor3", {0x1.fcp+7f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
};
constexpr SegmentPoint kPoints17[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder17[] = {0, 1, 2, 3, 4, 5};

constexpr SegmentArea kAreas18[] = {
    {"ground0", {-0x1.008p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.1fp+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.01p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.1ep+8f, 0x1.4p+6f}, 0, 0},
    {"pillar0", {0x1.ep+6f, -0x1.8p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.dp+6f}, 0, 0},
    {"anchor0", {-0x1.31p+8f, -0x1.4p+2f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor1", {-0x1.dp+6f, -0x1.38p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor2", {0x1.24p+6f, -0x1.7p+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor3", {0x1.06p+8f, -0x1.84p+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 4, 4},
};
constexpr SegmentPoint kPoints18[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder18[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas19[] = {
    {"ground0", {-0x1.3b8p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.52p+7f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0.0f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.14p+7f, 0x1.4p+6f}, 0, 0},
    {"ground2", {0x1.3b8p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.52p+7f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.3p+8f, -0x1.48p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor1", {-0x1.c4p+6f, -0x1.d4p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor2", {0x1.38p+6f, -0x1.ep+5f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor3", {0x1.0ep+8f, -0x1.8p+1f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
};
constexpr SegmentPoint kPoints19[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder19[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas20[] = {
    {"ground0", {-0x1.04p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.18p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.04p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.18p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.2fp+8f, -0x1.4p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor1", {-0x1.b8p+6f, -0x1.5p+4f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor2", {0x1.5p+6f, -0x1.8cp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor3", {0x1.15p+8f, -0x1.4p+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
};
constexpr SegmentPoint kPoints20[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder20[] = {0, 1, 2, 3, 4, 5};

constexpr SegmentArea kAreas21[] = {
    {"ground0", {-0x1.058p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.15p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.058p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.15p+8f, 0x1.4p+6f}, 0, 0},
    {"pillar0", {0x1.ep+6f, -0x1.7ap+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.4p+5f, 0x1.e8p+6f}, 0, 0},
    {"anchor0", {-0x1.2ep+8f, -0x1.e4p+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor1", {-0x1.acp+6f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor2", {0x1.64p+6f, 0x1p+0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor3", {0x1.1dp+8f, -0x1.4p+6f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 4, 4},
};
constexpr SegmentPoint kPoints21[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder21[] = {0, 1, 2, 3, 4, 5, 6};

constexpr SegmentArea kAreas22[] = {
    {"ground0", {-0x1.07p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.12p+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.078p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.11p+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.2dp+8f, -0x1.2p+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor1", {-0x1.9cp+6f, -0x1.98p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor2", {0x1.7cp+6f, -0x1.38p+5f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor3", {0x1.24p+8f, -0x1.ecp+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
};
constexpr SegmentPoint kPoints22[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder22[] = {0, 1, 2, 3, 4, 5};

constexpr SegmentArea kAreas23[] = {
    {"ground0", {-0x1.09p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.0ep+8f, 0x1.4p+6f}, 0, 0},
    {"ground1", {0x1.09p+8f, 0x1.9p+7f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kBox, {0x1.0ep+8f, 0x1.4p+6f}, 0, 0},
    {"anchor0", {-0x1.2cp+8f, -0x1.ep+5f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor1", {-0x1.9p+6f, 0x1.4p+2f, 0.0f, 0x1.68p+5f, 0x1p+0f, 0x1p+0f}, SegmentArea::kPolygon, {0.0f, 0.0f}, 0, 4},
    {"anchor2", {0x1.9p+6f, -0x1.48p+6f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
    {"anchor3", {0x1.2cp+8f, -0x1.1p+4f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, SegmentArea::kCircle, {0x1p+4f, 0.0f}, 0, 0},
};
constexpr SegmentPoint kPoints23[] = {{-0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, -0x1.4p+4f}, {0x1.4p+4f, 0x1.4p+4f}, {-0x1.4p+4f, 0x1.4p+4f}};
constexpr int kOrder23[] = {0, 1, 2, 3, 4, 5};

}  // namespace

const SegmentLayout kSegmentLayouts[] = {
    {"Field00", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas0, 7, kPoints0, kOrder0, 7},
    {"Field01", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas1, 7, kPoints1, kOrder1, 7},
    {"Field02", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas2, 7, kPoints2, kOrder2, 7},
    {"Field03", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas3, 7, kPoints3, kOrder3, 7},
    {"Field04", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas4, 7, kPoints4, kOrder4, 7},
    {"Field05", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas5, 7, kPoints5, kOrder5, 7},
    {"Field06", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas6, 8, kPoints6, kOrder6, 8},
    {"Field07", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas7, 7, kPoints7, kOrder7, 7},
    {"Field08", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas8, 7, kPoints8, kOrder8, 7},
    {"Field09", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas9, 9, kPoints9, kOrder9, 9},
    {"Field10", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas10, 7, kPoints10, kOrder10, 7},
    {"Field11", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas11, 7, kPoints11, kOrder11, 7},
    {"Field12", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas12, 8, kPoints12, kOrder12, 8},
    {"Field13", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas13, 6, kPoints13, kOrder13, 6},
    {"Field14", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas14, 7, kPoints14, kOrder14, 7},
    {"Field15", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas15, 7, kPoints15, kOrder15, 7},
    {"Field16", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas16, 6, kPoints16, kOrder16, 6},
    {"Field17", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas17, 6, kPoints17, kOrder17, 6},
    {"Field18", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas18, 7, kPoints18, kOrder18, 7},
    {"Field19", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas19, 7, kPoints19, kOrder19, 7},
    {"Field20", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas20, 6, kPoints20, kOrder20, 6},
    {"Field21", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas21, 7, kPoints21, kOrder21, 7},
    {"Field22", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas22, 6, kPoints22, kOrder22, 6},
    {"Field23", {0.0f, 0.0f, 0.0f, 0.0f, 0x1p+0f, 0x1p+0f}, kAreas23, 6, kPoints23, kOrder23, 6},
};
const int kSegmentLayoutCount = 24;
// clang-format on
