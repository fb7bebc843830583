// Any screen size and any four touches that the calibration window accepts
// (inside the screen, each in its target's quadrant): the edges come out in
// order and inside the raw range, with no overflow or division by zero.
#include <cstring>
#include "calib_math.h"
#include "fuzz_check.h"

namespace {
uint16_t Word(const uint8_t *data, int index)
{
    return static_cast<uint16_t>(data[2 * index] | data[2 * index + 1] << 8);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Screen width and height, then x and y of P1 to P4, 16 bits each.
    if (size < 20)
        return 0;
    const int cx = 1 + Word(data, 0) % 16384, cy = 1 + Word(data, 1) % 16384;
    ScreenPoint points[kTargetCount];
    for (int t = 0; t < kTargetCount; ++t) {
        points[t] = {Word(data, 2 + 2 * t) % cx, Word(data, 3 + 2 * t) % cy};
        if (!TouchFitsTarget(t, points[t].x, points[t].y, cx, cy))
            return 0;
    }
    const CalibRecord r = ComputeCalibration(points, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
    FUZZ_CHECK(r.leftMarginX <= r.rightMarginX && r.rightMarginX <= 4096);
    FUZZ_CHECK(r.leftMarginY <= r.rightMarginY && r.rightMarginY <= 4096);
    FUZZ_CHECK(r.activAreaX == r.rightMarginX - r.leftMarginX);
    FUZZ_CHECK(r.activAreaY == r.rightMarginY - r.leftMarginY);

    // The exit door of the test screen, for the same touches.
    for (const ScreenPoint &p : points)
        (void)InsideExitButton(p.x, p.y, cx, cy);
    return 0;
}
