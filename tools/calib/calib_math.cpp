/*
 * Turns four touched screen points into a record of raw frame coordinates, and decides which
 * touches count. The two touched coordinates of each edge are averaged, moved outward by 43 pixels
 * (or snapped to the screen's edge when within 50 of it), then scaled from pixels to 4096 raw
 * units. The active area is the span between the two margins. Targets, quadrant tests, edge
 * agreement and the exit square all work from the same screen size, cx by cy.
 */
#include "calib_math.h"

namespace {

// The targets sit 50 pixels from the edges; the touched averages are moved
// out by 43 only, and anything within 50 of an edge is taken as the edge.
constexpr uint32_t kThreshold = 50;
constexpr uint32_t kCorrection = 43;
constexpr uint32_t kRawWidth = 4096;

uint32_t Half(uint32_t a, uint32_t b)
{
    // Halving by shift rounds down: 48 and 53 give 50.
    return (a + b) >> 1;
}

uint32_t LowEdge(uint32_t average)
{
    // An average of 60 gives 17 and one of 49 gives 0. Because 43 is less than 50, the subtraction
    // cannot wrap.
    return average < kThreshold ? 0 : average - kCorrection;
}

uint32_t HighEdge(uint32_t average, uint32_t size)
{
    // On a 1024-wide screen an average of 980 snaps to 1024 (1030 > 1024), while 970 gives 1013.
    return average + kThreshold > size ? size : average + kCorrection;
}

}  // namespace

bool operator==(const CalibRecord &a, const CalibRecord &b)
{
    return a.leftMarginX == b.leftMarginX && a.leftMarginY == b.leftMarginY && a.rightMarginX == b.rightMarginX &&
           a.rightMarginY == b.rightMarginY && a.activAreaX == b.activAreaX && a.activAreaY == b.activAreaY;
}

CalibRecord NeutralRecord()
{
    return {0, 0, 4095, 4095, 4095, 4095};
}

CalibRecord ComputeCalibration(const ScreenPoint p[4], uint32_t cx, uint32_t cy)
{
    auto u = [](int v) { return static_cast<uint32_t>(v); };
    // The left X comes from P1 and P2, the top Y from P1 and P3, the right X from P3 and P4, and
    // the bottom Y from P2 and P4.
    uint32_t left = LowEdge(Half(u(p[0].x), u(p[1].x)));
    uint32_t top = LowEdge(Half(u(p[0].y), u(p[2].y)));
    uint32_t right = HighEdge(Half(u(p[2].x), u(p[3].x)), cx);
    uint32_t bottom = HighEdge(Half(u(p[1].y), u(p[3].y)), cy);

    CalibRecord r;
    // The multiplication comes before the division to keep precision: with cx 1024, a left of 17
    // gives 68, a right of 1013 gives 4052, and the active area is 3984.
    r.leftMarginX = left * kRawWidth / cx;
    r.leftMarginY = top * kRawWidth / cy;
    r.rightMarginX = right * kRawWidth / cx;
    r.rightMarginY = bottom * kRawWidth / cy;
    r.activAreaX = r.rightMarginX - r.leftMarginX;
    r.activAreaY = r.rightMarginY - r.leftMarginY;
    return r;
}

ScreenPoint TargetCentre(int target, int cx, int cy)
{
    // Indexes 2 and 3 are right, 1 and 3 bottom: on a 1024 x 768 screen, target 3 is at (974,
    // 718).
    const bool right = target >= 2;
    const bool bottom = target == 1 || target == 3;
    return {right ? cx - 50 : 50, bottom ? cy - 50 : 50};
}

bool TouchFitsTarget(int target, int x, int y, int cx, int cy)
{
    // The halves are integers, and the comparisons are strict.
    const int midX = cx / 2, midY = cy / 2;
    switch (target) {
    case 0: return x < midX && y < midY;
    case 1: return x < midX && y > midY;
    case 2: return x > midX && y < midY;
    case 3: return x > midX && y > midY;
    default: return false;
    }
}

bool PointsAgree(const ScreenPoint p[4], int tolerance)
{
    auto within = [tolerance](int a, int b) {
        // The difference is taken in long long so that extreme ints cannot overflow before the
        // absolute value.
        const long long d = static_cast<long long>(a) - b;
        return (d < 0 ? -d : d) <= tolerance;
    };
    return within(p[0].x, p[1].x) && within(p[2].x, p[3].x) && within(p[0].y, p[2].y) && within(p[1].y, p[3].y);
}

ScreenPoint ExitButtonCentre(int cx, int cy)
{
    // A 1024 x 768 screen gives (768, 384), so the square spans 708..828 by 324..444.
    return {(cx / 4) * 3, cy / 2};
}

bool InsideExitButton(int x, int y, int cx, int cy)
{
    const ScreenPoint c = ExitButtonCentre(cx, cy);
    return c.x - kExitHalf < x && x < c.x + kExitHalf && c.y - kExitHalf < y && y < c.y + kExitHalf;
}
