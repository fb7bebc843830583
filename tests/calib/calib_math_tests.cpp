// The calibration arithmetic and the hit tests of targets and exit door.
#include <gtest/gtest.h>
#include "calib_math.h"

// Lets a failed EXPECT_EQ on CalibRecord print its six fields in order.
std::ostream &operator<<(std::ostream &os, const CalibRecord &r)
{
    return os << "{" << r.leftMarginX << ", " << r.leftMarginY << ", " << r.rightMarginX << ", " << r.rightMarginY
              << ", " << r.activAreaX << ", " << r.activAreaY << "}";
}

namespace {

struct ComputeCase {
    const char *what;
    uint32_t cx, cy;
    ScreenPoint p[4];
    CalibRecord expected;
};


// In every case the last two fields are right minus left for each axis. For example, in the first
// case 4068 - 28 = 4040 and 4058 - 37 = 4021; in the first clamped case 4096 - 0 = 4096.
const ComputeCase kComputeCases[] = {
    {"points on the targets, 1024x768", 1024, 768, {{50, 50}, {50, 718}, {974, 50}, {974, 718}},
     {28, 37, 4068, 4058, 4040, 4021}},
    {"clamped on all sides, 800x600", 800, 600, {{49, 49}, {50, 551}, {751, 49}, {750, 551}},
     {0, 0, 4060, 4096, 4060, 4096}},
    // One pixel past the first case: 719 + 50 > 768 clamps the bottom to the
    // screen height, 4096.
    {"bottom one past the threshold", 1024, 768, {{50, 50}, {50, 719}, {974, 50}, {974, 719}},
     {28, 37, 4068, 4096, 4040, 4059}},
    // Right average 975: 975 + 50 > 1024, clamped to the screen: 4096.
    {"right edge clamped to 4096", 1024, 768, {{60, 60}, {60, 700}, {975, 60}, {975, 700}},
     {68, 90, 4096, 3962, 4028, 3872}},
    // The sums are halved with truncation: (51 + 52) / 2 = 51 -> 8.
    {"odd sums truncate", 1024, 768, {{51, 51}, {52, 701}, {900, 52}, {901, 702}},
     {32, 42, 3772, 3968, 3740, 3926}},
    // Multiply before dividing: 7 * 4096 / 1280 = 22 (4096 / 1280 first would give 21).
    {"multiply then divide, 1280x1024", 1280, 1024, {{50, 50}, {50, 974}, {1230, 50}, {1230, 974}},
     {22, 28, 4073, 4068, 4051, 4040}},
    {"touches far from the targets", 1024, 768, {{300, 200}, {310, 500}, {700, 210}, {690, 510}},
     {1048, 864, 2952, 2922, 1904, 2058}},
};

class Compute : public ::testing::TestWithParam<ComputeCase> {};

TEST_P(Compute, GivesTheRawEdges)
{
    const ComputeCase &c = GetParam();
    EXPECT_EQ(ComputeCalibration(c.p, c.cx, c.cy), c.expected);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
// For example, "odd sums truncate" becomes odd_sums_truncate.
INSTANTIATE_TEST_SUITE_P(Table, Compute, ::testing::ValuesIn(kComputeCases),
                         [](const ::testing::TestParamInfo<ComputeCase> &info) {
                             std::string name = info.param.what;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Margins 0 and 4095 on both axes; the areas, 4095, are again right minus left.
TEST(Neutral, SpreadsTheWholeRawRange)
{
    EXPECT_EQ(NeutralRecord(), (CalibRecord{0, 0, 4095, 4095, 4095, 4095}));
}

// Order T1 top left, T2 bottom left, T3 top right, T4 bottom right. For example, 1024 - 50 = 974
// and 768 - 50 = 718.
TEST(Targets, SitFiftyPixelsFromTheirCorners)
{
    const ScreenPoint expected[] = {{50, 50}, {50, 718}, {974, 50}, {974, 718}};
    for (int t = 0; t < kTargetCount; ++t) {
        EXPECT_EQ(TargetCentre(t, 1024, 768).x, expected[t].x) << "T" << t + 1;
        EXPECT_EQ(TargetCentre(t, 1024, 768).y, expected[t].y) << "T" << t + 1;
    }
}

struct QuadrantCase {
    int target;  // 0..3 = T1..T4
    int x, y;
    bool fits;
};

// A touch fits its target only strictly inside that target's quadrant, so a point on a centre line
// (x 511 or y 383) fits none. (0, 0) still fits T1.
TEST(Targets, QuadrantTestsAreStrict)
{
    // 1023 x 767: the centre lines are at 511 and 383 (halved with truncation).
    const int cx = 1023, cy = 767;
    const QuadrantCase cases[] = {
        {0, 510, 382, true},  {0, 511, 100, false}, {0, 100, 383, false}, {0, 512, 100, false},
        {0, 100, 384, false}, {1, 510, 384, true},  {1, 510, 383, false}, {1, 511, 700, false},
        {2, 512, 382, true},  {2, 511, 100, false}, {2, 900, 383, false}, {3, 512, 384, true},
        {3, 511, 700, false}, {3, 900, 383, false}, {3, 100, 700, false}, {1, 900, 700, false},
        {2, 100, 100, false}, {0, 0, 0, true},
    };
    for (const QuadrantCase &c : cases)
        EXPECT_EQ(TouchFitsTarget(c.target, c.x, c.y, cx, cy), c.fits)
            << "T" << c.target + 1 << " at (" << c.x << ", " << c.y << ")";
}

// x is a quarter of the width times three, and y is half the height.
TEST(ExitButton, CentreIsThreeQuartersAcrossAndHalfDown)
{
    EXPECT_EQ(ExitButtonCentre(1024, 768).x, 768);
    EXPECT_EQ(ExitButtonCentre(1024, 768).y, 384);
    // Quartered before multiplying: (1023 / 4) * 3 = 765, not 767.
    EXPECT_EQ(ExitButtonCentre(1023, 767).x, 765);
    EXPECT_EQ(ExitButtonCentre(1023, 767).y, 383);
}

// Inside means less than 60 pixels from the centre on both axes; exactly 60 is outside.
TEST(ExitButton, HitRectangleExcludesItsEdge)
{
    // Centre (768, 384): the edges are x = 708 and 828, y = 324 and 444.
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {768, 384, true},  {709, 325, true},  {827, 443, true},  {708, 384, false}, {828, 384, false},
        {768, 324, false}, {768, 444, false}, {708, 324, false}, {707, 384, false}, {829, 384, false},
        {100, 100, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InsideExitButton(c.x, c.y, 1024, 768), c.inside) << "(" << c.x << ", " << c.y << ")";
}

// The two points of each edge must line up within a target's width.
TEST(PointsAgree, ASkewedFramePassesATouchBesideItsTargetFails)
{
    // The pairs are: left x of T1 and T2, right x of T3 and T4, top y of T1 and T3, and bottom y
    // of T2 and T4. A difference of 32 passes: 50 against 82. A difference of 33 fails: 50 against
    // 83.
    const struct {
        const char *what;
        ScreenPoint p[4];
        bool agree;
    } cases[] = {
        {"on the targets", {{50, 50}, {50, 718}, {974, 50}, {974, 718}}, true},
        // Turned by 1.5 degrees about the screen's centre: the left and right
        // pairs differ by 18, the top and bottom pairs by 24.
        {"frame mounted skewed", {{59, 38}, {41, 706}, {983, 62}, {965, 730}}, true},
        {"each pair a target's width apart", {{50, 50}, {82, 750}, {974, 82}, {942, 718}}, true},
        {"left pair one more", {{50, 50}, {83, 718}, {974, 50}, {974, 718}}, false},
        {"beside its target: left edge", {{50, 50}, {90, 718}, {974, 50}, {974, 718}}, false},
        {"beside its target: top edge", {{50, 50}, {50, 718}, {974, 90}, {974, 718}}, false},
        {"beside its target: right edge", {{50, 50}, {50, 718}, {974, 50}, {934, 718}}, false},
        {"beside its target: bottom edge", {{50, 50}, {50, 678}, {974, 50}, {974, 718}}, false},
        {"misread touch far off", {{50, 50}, {50, 718}, {974, 50}, {600, 500}}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PointsAgree(c.p), c.agree) << c.what;
}

}  // namespace
