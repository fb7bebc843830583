// The saver's windowless decisions: hooks, default-processing filter and
// delay. Message numbers come from the system headers here, so a wrong
// number in the product shows.
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>

#include "default_filter.h"
#include "hook_decision.h"
#include "saver_phase.h"
#include "switch_delay.h"

namespace {
const int kPhases[] = {Dimmed, AwaitingWindow, Inverted, Dark};

// Whether a mouse message ends the saver: while dimmed without and with
// "mouse movement stops", and while the screen is covered.
struct MouseRow {
    UINT message;
    const char *name;
    bool dimmed, dimmedMoveStops, covered;
};
const MouseRow kMouseRows[] = {
    {WM_MOUSEMOVE, "move", false, true, true},
    {WM_LBUTTONDOWN, "left down", true, true, true},
    {WM_LBUTTONUP, "left up", true, true, true},
    {WM_RBUTTONDOWN, "right down", true, true, true},
    {WM_RBUTTONUP, "right up", true, true, true},
    {WM_LBUTTONDBLCLK, "left double", false, false, false},
    {WM_RBUTTONDBLCLK, "right double", false, false, false},
    {WM_MBUTTONDOWN, "middle down", false, false, false},
    {WM_MBUTTONUP, "middle up", false, false, false},
    {WM_MOUSEWHEEL, "wheel", false, false, false},
    {WM_MOUSEHWHEEL, "horizontal wheel", false, false, false},
    {WM_XBUTTONDOWN, "extra down", false, false, false},
    {WM_XBUTTONUP, "extra up", false, false, false},
};
}

TEST(HookDecision, MouseMessagesInEveryPhase)
{
    for (const MouseRow &row : kMouseRows) {
        for (int phase : kPhases) {
            bool covered = phase == Inverted || phase == Dark;
            for (bool moveStops : {false, true}) {
                SCOPED_TRACE(::testing::Message() << row.name << ", phase " << phase << ", move stops " << moveStops);
                bool close = covered ? row.covered : (moveStops ? row.dimmedMoveStops : row.dimmed);
                HookDecision d = DecideMouseEvent(HC_ACTION, row.message, phase, moveStops);
                EXPECT_EQ(d.close, close);
                // What ends the saver over the screen is kept from the window below;
                // while dimmed it goes on, so a click still reaches its window.
                EXPECT_EQ(d.swallow, close && covered);
                // Only HC_ACTION calls are acted on.
                HookDecision other = DecideMouseEvent(3 /* HC_NOREMOVE */, row.message, phase, moveStops);
                EXPECT_FALSE(other.close);
                EXPECT_FALSE(other.swallow);
            }
        }
    }
}

TEST(HookDecision, KeyPressesEndTheSaverReleasesNever)
{
    struct Row {
        UINT message;
        bool close;
    } rows[] = {{WM_KEYDOWN, true}, {WM_SYSKEYDOWN, true}, {WM_KEYUP, false}, {WM_SYSKEYUP, false}};
    for (const Row &row : rows) {
        for (int phase : kPhases) {
            SCOPED_TRACE(::testing::Message() << "message 0x" << std::hex << row.message << ", phase " << phase);
            bool covered = phase == Inverted || phase == Dark;
            HookDecision d = DecideKeyEvent(HC_ACTION, row.message, phase);
            EXPECT_EQ(d.close, row.close);
            EXPECT_EQ(d.swallow, row.close && covered);
            EXPECT_FALSE(DecideKeyEvent(3, row.message, phase).close);
        }
    }
}

TEST(HookDecision, SwallowFollowsThePhaseReadAfterTheClose)
{
    // The close request is handled before the phase is read again; the
    // swallow uses the phase as it is then.
    EXPECT_TRUE(MouseEventCloses(HC_ACTION, WM_LBUTTONDOWN, Dimmed, false));
    EXPECT_FALSE(PhaseSwallowsInput(Dimmed));
    EXPECT_FALSE(PhaseSwallowsInput(AwaitingWindow));
    EXPECT_TRUE(PhaseSwallowsInput(Inverted));
    EXPECT_TRUE(PhaseSwallowsInput(Dark));
    EXPECT_TRUE(KeyEventCloses(HC_ACTION, WM_SYSKEYDOWN));
}

TEST(DefaultFilter, WhatReachesTheFramework)
{
    struct Row {
        UINT message;
        WPARAM wParam;
        FilterAction withoutActivation, withActivation;
    } rows[] = {
        {WM_ACTIVATE, WA_INACTIVE, FilterAction::AnswerZero, FilterAction::Framework},
        {WM_ACTIVATEAPP, FALSE, FilterAction::AnswerZero, FilterAction::Framework},
        {WM_NCACTIVATE, FALSE, FilterAction::AnswerZero, FilterAction::Framework},
        {WM_SYSCOMMAND, SC_MONITORPOWER, FilterAction::IgnoreNextClose, FilterAction::IgnoreNextClose},
        // The low four bits of a system command are the system's own.
        {WM_SYSCOMMAND, SC_MONITORPOWER | 2, FilterAction::IgnoreNextClose, FilterAction::IgnoreNextClose},
        {WM_SYSCOMMAND, SC_SCREENSAVE, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_SYSCOMMAND, SC_CLOSE, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_KEYDOWN, 'A', FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_KEYUP, 'A', FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_MOUSEMOVE, 0, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_LBUTTONDOWN, 0, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_LBUTTONUP, 0, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_RBUTTONDOWN, 0, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_RBUTTONUP, 0, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_MBUTTONDOWN, 0, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_MBUTTONUP, 0, FilterAction::AnswerZero, FilterAction::AnswerZero},
        {WM_LBUTTONDBLCLK, 0, FilterAction::Framework, FilterAction::Framework},
        {WM_SYSKEYDOWN, VK_MENU, FilterAction::Framework, FilterAction::Framework},
        {WM_SETCURSOR, 0, FilterAction::Framework, FilterAction::Framework},
        {WM_POWERBROADCAST, PBT_APMSUSPEND, FilterAction::Framework, FilterAction::Framework},
        {WM_CLOSE, 0, FilterAction::Framework, FilterAction::Framework},
        {WM_PAINT, 0, FilterAction::Framework, FilterAction::Framework},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << "message 0x" << std::hex << row.message << " wParam 0x" << row.wParam);
        EXPECT_EQ(FilterDefaultMessage(row.message, row.wParam, false), row.withoutActivation);
        EXPECT_EQ(FilterDefaultMessage(row.message, row.wParam, true), row.withActivation);
    }
}

TEST(SwitchDelay, MinutesToTimerPeriod)
{
    EXPECT_EQ(kLongestTimerMs, static_cast<unsigned>(USER_TIMER_MAXIMUM));
    struct Row {
        int minutes;
        unsigned ms;
    } rows[] = {
        {0, 0},
        {1, 60000},
        {20, 1200000},
        {35791, 2147460000u},  // the longest delay the timer still takes as it is
        {35792, kLongestTimerMs},
        {71582, kLongestTimerMs},  // would still fit 32 bits, but not the timer
        {71583, kLongestTimerMs},  // would wrap round to 12 960 ms
        {INT_MAX, kLongestTimerMs},
        {-1, kLongestTimerMs},
        {-5, kLongestTimerMs},
        {INT_MIN, kLongestTimerMs},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SwitchOffDelayMs(row.minutes), row.ms) << row.minutes << " minutes";
}
