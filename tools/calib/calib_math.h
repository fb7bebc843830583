// Screen geometry of the calibration and the arithmetic that turns four
// touched points into the raw frame coordinates of the screen's edges.
// No window needed: everything here is plain arithmetic.
#pragma once
#include <cstdint>

struct ScreenPoint {
    int x;
    int y;
};

// Raw resistive units (0..4095); the order is the order of storing.
struct CalibRecord {
    uint32_t leftMarginX;
    uint32_t leftMarginY;
    uint32_t rightMarginX;
    uint32_t rightMarginY;
    uint32_t activAreaX;
    uint32_t activAreaY;
};

bool operator==(const CalibRecord &a, const CalibRecord &b);

// Whole raw range spread over the screen.
CalibRecord NeutralRecord();

// points: P1 upper-left, P2 lower-left, P3 upper-right, P4 lower-right, as
// accepted by TouchFitsTarget (so left and top lie below the centre lines,
// right and bottom above them). cx, cy: screen size in pixels.
CalibRecord ComputeCalibration(const ScreenPoint points[4], uint32_t cx, uint32_t cy);

// Targets T1..T4 are indexes 0..3: upper-left, lower-left, upper-right, lower-right.
constexpr int kTargetCount = 4;
ScreenPoint TargetCentre(int target, int cx, int cy);

// Strict quadrant test: a point on a centre line fits no target.
bool TouchFitsTarget(int target, int x, int y, int cx, int cy);

// A touch beside its ring, or one the frame misread, shows as two points of
// one screen edge that do not line up. They may differ by one target's width
// (two radii of 16 pixels): a frame mounted up to about two degrees askew
// stays within it over the 668 to 924 pixels between the targets of an
// edge of a 1024 x 768 screen, while a finger that lands beside the ring
// (its width, some 35 pixels and more from the centre) falls outside.
constexpr int kEdgeTolerance = 32;

// The two points of each edge agree within `tolerance`: X of the left pair
// (P1, P2) and of the right pair (P3, P4), Y of the top pair (P1, P3) and
// of the bottom pair (P2, P4).
bool PointsAgree(const ScreenPoint points[4], int tolerance = kEdgeTolerance);

// The exit door of the test screen: a 120-pixel square.
constexpr int kExitHalf = 60;
ScreenPoint ExitButtonCentre(int cx, int cy);
// Strictly inside the square: its edge does not count.
bool InsideExitButton(int x, int y, int cx, int cy);
