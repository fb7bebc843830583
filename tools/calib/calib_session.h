// The calibration sequence and the test screen: phase handlers that see
// every message taken from the queue before it is dispatched.
#pragma once
#include <windows.h>
#include "calib_apply.h"
#include "calib_math.h"

constexpr UINT_PTR kTimerId = 1;

class CalibSession {
public:
    CalibSession(HWND window, int cx, int cy, const CalibPlace &place);

    // Called for every queued message, before the Escape check and dispatch.
    void Handle(const MSG &msg);

private:
    void HandleCalibration(const MSG &msg);
    void HandleTest(const MSG &msg);

    void AnimationStep(int target);
    void Erase(int target);
    void DrawTestScreen();
    void StartTimer(UINT ms);
    void StopTimer();

    HWND window_;
    int cx_, cy_;
    const CalibPlace &place_;

    bool testPhase_ = false;
    int step_ = 0;        // calibration: 0 (not started) .. 5 (waiting for the lift)
    int animation_ = 0;   // 0..4
    ScreenPoint points_[kTargetCount] = {};
    bool testStarted_ = false;
    bool penDown_ = false;
    ScreenPoint last_ = {};
};
