// The right-click tool's tables, without a window.
#include <gtest/gtest.h>

#include <string>

#include "tray_logic.h"

namespace {

// Each case pairs an override and a state text with the tip expected: a non-empty override wins,
// otherwise the state text is used, and either is cut to 63 characters, so 70 x's come back as 63
// while 63 y's stay whole.
TEST(TrayTip, OverrideBeatsStateTextAndBothAreCutToTheTooltip) {
    const std::string long70(70, 'x');
    struct Case { std::string override, stateText, want; } cases[] = {
        {"", "normal mouse-click", "normal mouse-click"},
        {"custom", "normal mouse-click", "custom"},
        {"", "", ""},
        {long70, "normal mouse-click", std::string(63, 'x')},
        {"", long70, std::string(63, 'x')},
        {std::string(63, 'y'), "", std::string(63, 'y')},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tray::ChooseTip(c.override, c.stateText), c.want)
            << "override [" << c.override << "] state text [" << c.stateText << "]";
    }
}

// The edge IDs are fixed values: 1018 for the normal state's override and 1019 for the emulated
// state's.
TEST(TrayTip, EachStateHasItsOwnOverrideEdit) {
    EXPECT_EQ(tray::TipOverrideEdit(tray::kStateNormal), 1018u);
    EXPECT_EQ(tray::TipOverrideEdit(tray::kStateEmulated), 1019u);
}

// The mouse message is passed as an LPARAM. Only the three button-downs act (left, right, middle);
// button-ups, a double click, a move and zero all give None.
TEST(TrayCallback, OnlyButtonDownsAct) {
    using tray::TrayAction;
    struct Case { LPARAM message; TrayAction want; } cases[] = {
        {WM_LBUTTONDOWN, TrayAction::ShowEmulated}, {WM_RBUTTONDOWN, TrayAction::ShowNormal},
        {WM_MBUTTONDOWN, TrayAction::ShowDialog},   {WM_LBUTTONUP, TrayAction::None},
        {WM_RBUTTONUP, TrayAction::None},           {WM_MBUTTONUP, TrayAction::None},
        {WM_LBUTTONDBLCLK, TrayAction::None},       {WM_MOUSEMOVE, TrayAction::None},
        {0, TrayAction::None},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tray::ActionFor(c.message), c.want) << "mouse message 0x" << std::hex << c.message;
    }
}

// With five tries, success on any try is Done and failure before the fifth is TryAgain. Failure on
// the fifth, or on any count past it, is GiveUp, so a counter that overruns still stops.
TEST(TrayReAdd, TriesUntilTheShellTakesTheIconOrTheLastTry) {
    using tray::ReAdd;
    EXPECT_EQ(tray::kReAddTries, 5u);
    struct Case { bool added; UINT tries; ReAdd want; } cases[] = {
        {true, 1, ReAdd::Done},      {true, 5, ReAdd::Done},      {false, 1, ReAdd::TryAgain},
        {false, 4, ReAdd::TryAgain}, {false, 5, ReAdd::GiveUp},   {false, 6, ReAdd::GiveUp},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tray::AfterReAddTry(c.added, c.tries), c.want) << "added " << c.added << ", try " << c.tries;
    }
}

}  // namespace

