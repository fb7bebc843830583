#include "calib_session.h"
#include <windowsx.h>
#include "calib_draw.h"
#include "idle_limit.h"
#include "orvenda_ids.h"
#include "trial_clock.h"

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

std::wstring LoadText(UINT id)
{
    wchar_t text[256] = L"";
    LoadStringW(GetModuleHandleW(nullptr), id, text, 256);
    return text;
}

// The lines of text sit between the targets, away from the screen's edges:
// the instruction just above the middle, the note on an inaccurate touch
// just below it, and on the test screen the countdown half way up, above
// the exit door.
int InstructionTop(int cy) { return cy / 2 - 48; }
int InaccurateTop(int cy) { return cy / 2 + 8; }
int CountdownTop(int cy) { return cy / 4 - 16; }

}  // namespace

CalibSession::CalibSession(HWND window, int cx, int cy, const CalibPlace &place)
    : window_(window), cx_(cx), cy_(cy), place_(place)
{
}

void CalibSession::Handle(const MSG &msg)
{
    if (ended_)
        return;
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

void CalibSession::EndRun(int code)
{
    ended_ = true;
    StopTimer();
    KillTimer(window_, kIdleTimerId);
    KillTimer(window_, kTrialTimerId);
    PostQuitMessage(code);
}

// Both set `ended_` before a box can come up: a close that arrives while it
// is shown then changes nothing.
void CalibSession::LeaveUnconfirmed(Boxes boxes)
{
    ended_ = true;
    StopTimer();
    KillTimer(window_, kTrialTimerId);
    EndRun(PutPreviousBack(place_, boxes) ? 0 : -1);
}

void CalibSession::Confirm()
{
    ended_ = true;
    StopTimer();
    KillTimer(window_, kTrialTimerId);
    EndRun(ConfirmCalibration(place_, trial_) ? 0 : -1);
}

void CalibSession::Escape()
{
    if (ended_)
        return;
    if (testPhase_)
        Confirm();  // a technician with a keyboard keeps what is on trial
    else
        LeaveUnconfirmed(Boxes::Shown);
}

void CalibSession::IdleEnd()
{
    if (!ended_ && !testPhase_)
        LeaveUnconfirmed(Boxes::Shown);
}

void CalibSession::EndFromWindow(WindowEnd end)
{
    if (ended_ || end == WindowEnd::None)
        return;
    // A box needs the window, and at the end of the session no one waits for it.
    LeaveUnconfirmed(end == WindowEnd::Close ? Boxes::Shown : Boxes::None);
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

void CalibSession::DrawInstruction()
{
    WindowDc dc(window_);
    DrawTextBand(dc, cx_, InstructionTop(cy_), LoadText(IDS_ORVENDA_INSTRUCTION).c_str());
    DrawTextBand(dc, cx_, InaccurateTop(cy_), inaccurate_ ? LoadText(IDS_ORVENDA_INACCURATE).c_str() : L"");
}

void CalibSession::HandleCalibration(const MSG &msg)
{
    if (step_ == 0) {
        StopTimer();
        DrawInstruction();
        AnimationStep(0);
        step_ = 1;
        return;
    }
    if (step_ == 5) {
        if (msg.message == WM_LBUTTONUP)
            FinishTargets();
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

// The lift after the fourth point: points that do not line up start the
// sequence again; the others go on trial in the driver.
void CalibSession::FinishTargets()
{
    StopTimer();
    if (!PointsAgree(points_)) {
        inaccurate_ = true;
        DrawInstruction();
        AnimationStep(0);
        step_ = 1;
        return;
    }
    if (!TryCalibration(place_, points_, cx_, cy_, trial_)) {
        EndRun(-1);
        return;
    }
    step_ = 0;
    KillTimer(window_, kIdleTimerId);
    StartTimer(100);
    testPhase_ = true;
    testStarted_ = false;
}

void CalibSession::DrawTestScreen()
{
    WindowDc dc(window_);
    for (int t = 0; t < kTargetCount; ++t)
        DrawFullTarget(dc, TargetCentre(t, cx_, cy_));
    DrawExitButton(dc, ExitButtonCentre(cx_, cy_));
}

void CalibSession::DrawCountdown()
{
    const UINT left = TrialMsLeft(place_.limitMs, GetTickCount() - trialStart_);
    const std::wstring line = CountdownText(LoadText(IDS_ORVENDA_COUNTDOWN), TrialSecondsShown(left));
    WindowDc dc(window_);
    DrawTextBand(dc, cx_, CountdownTop(cy_), line.c_str());
}

// Each second the countdown goes down by one; at the end, with neither the
// door nor Escape, the previous calibration comes back.
void CalibSession::TrialTick()
{
    const UINT left = TrialMsLeft(place_.limitMs, GetTickCount() - trialStart_);
    if (left == 0) {
        LeaveUnconfirmed(Boxes::Shown);
        return;
    }
    DrawCountdown();
    SetTimer(window_, kTrialTimerId, TrialNextTick(left), nullptr);
}

void CalibSession::HandleTest(const MSG &msg)
{
    if (!testStarted_) {
        StopTimer();
        trialStart_ = GetTickCount();
        {
            WindowDc dc(window_);  // the targets' lines do not hold here
            DrawTextBand(dc, cx_, InstructionTop(cy_), L"");
            DrawTextBand(dc, cx_, InaccurateTop(cy_), L"");
        }
        DrawTestScreen();
        TrialTick();
        StartTimer(10000);
        testStarted_ = true;
        return;
    }
    if (msg.message == WM_TIMER && msg.wParam == kTrialTimerId) {
        TrialTick();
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
        DrawCountdown();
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
        if (InsideExitButton(p.x, p.y, cx_, cy_))
            Confirm();
    }
}
