// The calibration sequence and the test screen: phase handlers that see
// every message taken from the queue before it is dispatched.
#pragma once
#include <windows.h>
#include "calib_apply.h"
#include "calib_math.h"
#include "window_end.h"

constexpr UINT_PTR kTimerId = 1;

class CalibSession {
public:
    CalibSession(HWND window, int cx, int cy, const CalibPlace &place);

    // Called for every queued message, before the Escape check and dispatch.
    void Handle(const MSG &msg);

    // Escape: on the test screen it confirms the new calibration; before, it
    // leaves the previous one in force. Posts quit either way.
    void Escape();
    // A close, the end of the session or the window's end, from the window
    // procedure (they may be sent): the previous calibration back in force
    // and quit posted, unless the run has ended already.
    void EndFromWindow(WindowEnd end);
    // The idle limit ran out during the targets: as Escape there.
    void IdleEnd();
    // Whether touches and keys start the idle time again: not on the test
    // screen, whose trial runs from its start whatever is touched.
    bool WatchesIdle() const { return !testPhase_; }

private:
    void HandleCalibration(const MSG &msg);
    void HandleTest(const MSG &msg);
    void FinishTargets();

    void AnimationStep(int target);
    void Erase(int target);
    void DrawInstruction();
    void DrawTestScreen();
    void DrawCountdown();
    void TrialTick();
    void LeaveUnconfirmed(Boxes boxes);
    void Confirm();
    void EndRun(int code);
    void StartTimer(UINT ms);
    void StopTimer();

    HWND window_;
    int cx_, cy_;
    const CalibPlace &place_;

    bool ended_ = false;  // quit posted: what is still queued changes nothing
    bool testPhase_ = false;
    int step_ = 0;        // calibration: 0 (not started) .. 5 (waiting for the lift)
    int animation_ = 0;   // 0..4
    ScreenPoint points_[kTargetCount] = {};
    CalibRecord trial_ = {};  // in the driver from the test screen on, stored only when confirmed
    bool inaccurate_ = false;  // the last round's points did not line up
    bool testStarted_ = false;
    DWORD trialStart_ = 0;
    bool penDown_ = false;
    ScreenPoint last_ = {};
};
