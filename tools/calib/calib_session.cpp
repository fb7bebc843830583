#include "calib_session.h"
#include <windowsx.h>
#include "calib_draw.h"

namespace {

ScreenPoint PointOf(const MSG &msg)
{
    return {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
}

// Draws on the window's device context for the length of one step.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc &) = delete;
    WindowDc &operator=(const WindowDc &) = delete;
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace

CalibSession::CalibSession(HWND window, int cx, int cy, const CalibPlace &place)
    : window_(window), cx_(cx), cy_(cy), place_(place)
{
}

void CalibSession::Handle(const MSG &msg)
{
    if (testPhase_)
        HandleTest(msg);
    else
        HandleCalibration(msg);
}

void CalibSession::StartTimer(UINT ms)
{
    SetTimer(window_, kTimerId, ms, nullptr);
}

void CalibSession::StopTimer()
{
    KillTimer(window_, kTimerId);
}

void CalibSession::AnimationStep(int target)
{
    const ScreenPoint c = TargetCentre(target, cx_, cy_);
    {
        WindowDc dc(window_);
        DrawCircle(dc, c.x, c.y, AnimationRadius(animation_), Ink::Black, Ink::White);
    }
    StartTimer(333);
    animation_ = animation_ < 4 ? animation_ + 1 : 0;
}

void CalibSession::Erase(int target)
{
    WindowDc dc(window_);
    EraseTarget(dc, TargetCentre(target, cx_, cy_));
    animation_ = 0;
}

void CalibSession::HandleCalibration(const MSG &msg)
{
    if (step_ == 0) {
        StopTimer();
        AnimationStep(0);
        step_ = 1;
        return;
    }
    if (step_ == 5) {
        if (msg.message != WM_LBUTTONUP)
            return;
        StopTimer();
        ApplyCalibration(place_, points_, cx_, cy_);
        step_ = 0;
        StartTimer(100);
        testPhase_ = true;
        testStarted_ = false;
        return;
    }

    const int target = step_ - 1;
    if (msg.message == WM_TIMER && msg.wParam == kTimerId) {
        AnimationStep(target);
        return;
    }
    if (msg.message != WM_LBUTTONDOWN)
        return;
    const ScreenPoint p = PointOf(msg);
    if (!TouchFitsTarget(target, p.x, p.y, cx_, cy_))
        return;
    points_[target] = p;
    Erase(target);
    StopTimer();
    if (target + 1 < kTargetCount)
        AnimationStep(target + 1);
    else
        StartTimer(333);
    ++step_;
    place_.pellux->SetBuzzerLength(3);
}

void CalibSession::DrawTestScreen()
{
    WindowDc dc(window_);
    for (int t = 0; t < kTargetCount; ++t)
        DrawFullTarget(dc, TargetCentre(t, cx_, cy_));
    DrawExitButton(dc, ExitButtonCentre(cx_, cy_));
}

void CalibSession::HandleTest(const MSG &msg)
{
    if (!testStarted_) {
        StopTimer();
        DrawTestScreen();
        StartTimer(10000);
        testStarted_ = true;
        return;
    }
    const bool timer = msg.message == WM_TIMER && msg.wParam == kTimerId;
    const bool space = msg.message == WM_KEYDOWN && msg.wParam == VK_SPACE;
    if (timer || space) {
        {
            WindowDc dc(window_);
            FillWhite(dc, cx_, cy_);
        }
        DrawTestScreen();
        return;
    }
    if (msg.message == WM_LBUTTONDOWN) {
        last_ = PointOf(msg);
        WindowDc dc(window_);
        DrawCircle(dc, last_.x, last_.y, 4, Ink::Black, Ink::Black);
        penDown_ = true;
    } else if (msg.message == WM_MOUSEMOVE && penDown_) {
        const ScreenPoint p = PointOf(msg);
        WindowDc dc(window_);
        DrawLine(dc, last_, p);
        last_ = p;
    } else if (msg.message == WM_LBUTTONUP) {
        const ScreenPoint p = PointOf(msg);
        if (penDown_) {
            WindowDc dc(window_);
            DrawLine(dc, last_, p);
            DrawCircle(dc, p.x, p.y, 4, Ink::Black, Ink::White);
            penDown_ = false;
        }
        if (InsideExitButton(p.x, p.y, cx_, cy_)) {
            StopTimer();
            PostQuitMessage(0);
        }
    }
}
