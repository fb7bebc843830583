// CMfcSaver's backlight control and schedule: it dims at once, switches the
// backlight off after the delay (optionally only inside the daily window),
// covers the screen, and restores everything when input ends it. Input is
// watched by system-wide low-level hooks; the window itself ignores it.
// The driver requests run on a worker thread in their order, and the window
// hears back when one is done: the hooks are served on this thread, and a
// slow driver must not hold up input. For the same reason nothing here waits
// on another program: closing waits on nothing, and the display power
// commands reach other windows without a wait.
#include "MfcSaver.h"

#include "backlight_worker.h"
#include "daily_window.h"
#include "default_filter.h"
#include "hook_decision.h"
#include "ole_date.h"
#include "saver_phase.h"
#include "saver_screen.h"
#include "screen_saver.h"
#include "switch_delay.h"

namespace {
enum SaverTimer : UINT_PTR {
    TimerSwitchOff = 1,
    TimerInvert = 2,
    TimerDark = 3,
};

constexpr LPARAM kDisplayOff = 2;
constexpr LPARAM kDisplayOn = -1;
constexpr DWORD kSettleAfterSwitchOffMs = 200;
// Past this the program ends without waiting for the driver any longer
// (beyond the restore's own second, a request in progress ahead of it).
constexpr DWORD kFinishRequestsMs = 4000;

// What the worker reports back to the window, each after its request.
constexpr UINT kDimmedMessage = WM_APP + 1;
constexpr UINT kSwitchedOffMessage = WM_APP + 2;
constexpr UINT kDarkSentMessage = WM_APP + 3;
// Without the worker's thread: the queued requests are to run now.
constexpr UINT kRunRequestsMessage = WM_APP + 4;

BacklightWorker g_backlight;
// Without the worker's thread a close waits for the restore, which runs from
// the window's queue: the window goes once it has run.
bool g_closeAfterRestore = false;

// The hook procedures have no object of their own: they report to this one.
CMfcSaver *g_hookedSaver = nullptr;
HHOOK g_mouseHook = nullptr;
HHOOK g_keyboardHook = nullptr;
}  // namespace

const MessageMapEntry CMfcSaver::messageEntries[] = {
    MapMessage(WM_TIMER, Handler<&CMfcSaver::OnTimer>),
    MapMessage(WM_CLOSE, Handler<&CMfcSaver::OnClose>),
    MapMessage(WM_ENDSESSION, Handler<&CMfcSaver::OnEndSession>),
    MapMessage(kDimmedMessage, Handler<&CMfcSaver::OnDimmed>),
    MapMessage(kSwitchedOffMessage, Handler<&CMfcSaver::OnSwitchedOff>),
    MapMessage(kDarkSentMessage, Handler<&CMfcSaver::OnDarkSent>),
    MapMessage(kRunRequestsMessage, Handler<&CMfcSaver::OnRunRequests>),
};
IMPLEMENT_MESSAGE_MAP(CMfcSaver, CScreenSaverWnd)

void CMfcSaver::OnSaverStart()
{
    if (m_hWnd == nullptr)
        return;
    // The preview shows nothing: the process ends at once. The library's mode
    // decides, so "/l" counts as well as "/p".
    if (SaverIsPreview()) {
        PostQuitMessage(-1);
        return;
    }
    g_hookedSaver = this;
    HINSTANCE module = GetModuleHandleW(nullptr);
    g_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, module, 0);
    g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, module, 0);
    ShrinkToHiddenToolWindow(m_hWnd);
    g_backlight.Start(m_hWnd, kRunRequestsMessage);
    // The switch-off delay counts from the dimmed backlight (OnDimmed).
    Request(kIntensityHalf, 0, kDimmedMessage);
}

void CMfcSaver::Request(BYTE intensity, DWORD settleMs, UINT doneMessage)
{
    BacklightJob job;
    job.intensity = intensity;
    job.settleMs = settleMs;
    job.doneMessage = doneMessage;
    g_backlight.Post(job);
}

void CMfcSaver::OnDimmed()
{
    if (m_bSwitchOff && !m_bClosing)
        ::SetTimer(m_hWnd, TimerSwitchOff, SwitchOffDelayMs(m_nSwitchOffMinutes), nullptr);
}

void CMfcSaver::OnSwitchedOff()
{
    if (m_bClosing)
        return;
    m_bInvertedDue = 1;
    Invalidate(TRUE);  // nothing is erased: the image is painted over the screen below
    ::SetTimer(m_hWnd, TimerDark, kDarkDelayMs, nullptr);
}

void CMfcSaver::OnDarkSent()
{
    if (!m_bClosing)
        Invalidate(TRUE);
}

void CMfcSaver::OnTimer(UINT id)
{
    switch (id) {
    case TimerSwitchOff:
        ::KillTimer(m_hWnd, TimerSwitchOff);
        m_nPhase = AwaitingWindow;
        if (!m_bOnlyBetween ||
            InsideDailyWindow(m_strStartTime, m_strEndTime, CurrentLocalDateTime(), ParseSwissDateText)) {
            if (!m_bClosing)
                ::SetTimer(m_hWnd, TimerInvert, kInvertDelayMs, nullptr);
        } else {
            ::SetTimer(m_hWnd, TimerSwitchOff, kWindowRecheckMs, nullptr);
        }
        break;
    case TimerInvert:
        ::KillTimer(m_hWnd, TimerInvert);
        m_nPhase = Inverted;
        if (m_bClosing)
            return;
        CoverWithWindow(m_hWnd, CoverRectangle());
        if (m_bDisplayOff)
            SendDisplayPower(m_hWnd, kDisplayOff);  // our own close request that follows is ignored
        // The worker settles after the request and then lets OnSwitchedOff paint.
        Request(kIntensityOff, kSettleAfterSwitchOffMs, kSwitchedOffMessage);
        break;
    case TimerDark:
        ::KillTimer(m_hWnd, TimerDark);
        m_nPhase = Dark;
        if (m_bClosing)
            return;
        Request(kIntensityOff, 0, kDarkSentMessage);
        break;
    default:
        break;
    }
}

void CMfcSaver::OnDraw(CDC *dc)
{
    RECT client;
    GetClientRect(&client);
    if (m_nPhase == Inverted && m_bInvertedDue)
        PaintInvertedImage(dc->m_hDC, client);
    else if (m_nPhase == Dark)
        PaintBlack(dc->m_hDC, client);
}

LRESULT CMfcSaver::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (FilterDefaultMessage(message, wParam, m_bActivationStops != 0)) {
    case FilterAction::Framework:
        return CScreenSaverWnd::DefWindowProc(message, wParam, lParam);
    case FilterAction::IgnoreNextClose:
        m_bIgnoreNextClose = 1;
        return 0;
    case FilterAction::AnswerZero:
    default:
        return 0;
    }
}

void CMfcSaver::OnClose()
{
    if (m_bIgnoreNextClose) {
        m_bIgnoreNextClose = 0;
        return;
    }
    if (g_closeAfterRestore)
        return;  // this close is under way already
    m_bClosing = 1;
    ::KillTimer(m_hWnd, TimerSwitchOff);
    ::KillTimer(m_hWnd, TimerInvert);
    ::KillTimer(m_hWnd, TimerDark);
    // This may run inside a hook's call (while the saver only dims): nothing
    // here may wait on another program. The screen and the backlight come
    // back first.
    HideFromScreen(m_hWnd);
    QueueRestore();
    if (m_bDisplayOff)
        SendDisplayPower(m_hWnd, kDisplayOn);
    if (g_backlight.JobsWaitForWindow()) {
        // No worker thread: the restore runs after this call (maybe a hook's)
        // has returned, and the window goes after it (OnRunRequests). The
        // hooks go now: a restore on this thread would hold up their calls.
        g_closeAfterRestore = true;
        RemoveHooks();
        return;
    }
    Default();  // the framework destroys the window and asks the program to quit with 0
    RemoveHooks();
}

void CMfcSaver::OnRunRequests()
{
    g_backlight.RunQueued();
    if (g_closeAfterRestore) {
        g_closeAfterRestore = false;
        DefWindowProc(WM_CLOSE, 0, 0);  // the framework's close, as OnClose would have run it
    }
}

void CMfcSaver::QueueRestore()
{
    // Only a saver that dimmed has something to restore (not the preview or the dialog).
    if (g_hookedSaver == nullptr || g_backlight.RestoreQueued())
        return;
    BacklightJob job;
    job.restore = true;
    g_backlight.Post(job);
}

void CMfcSaver::FinishRequests()
{
    // However the run ended, the backlight does not stay dimmed or off.
    QueueRestore();
    g_backlight.Finish(kFinishRequestsMs);
}

LRESULT CMfcSaver::OnEndSession(WPARAM ending, LPARAM)
{
    // The process may end without a close request: restore the backlight and
    // the display now, whatever the phase, as closing does.
    if (ending && !m_bClosing && m_hWnd != nullptr) {
        m_bIgnoreNextClose = 0;
        ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
    // Windows may end the process as soon as this returns.
    if (ending)
        FinishRequests();
    return 0;
}

void CMfcSaver::RemoveHooks()
{
    if (g_mouseHook != nullptr) {
        UnhookWindowsHookEx(g_mouseHook);
        g_mouseHook = nullptr;
    }
    if (g_keyboardHook != nullptr) {
        UnhookWindowsHookEx(g_keyboardHook);
        g_keyboardHook = nullptr;
    }
}

bool CMfcSaver::CloseFromHook()
{
    // Once the screen is covered the ending event is swallowed, so the close
    // can wait until the hook call has returned. While the saver only dims,
    // its window has the keyboard until it is gone, and the ending event
    // belongs to the window below: that close is handled at once. Neither
    // waits on another program (OnClose). The phase is read after the close
    // request was handled, when it is handled at once.
    if (PhaseSwallowsInput(m_nPhase)) {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return true;
    }
    ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return PhaseSwallowsInput(m_nPhase);
}

LRESULT CALLBACK CMfcSaver::MouseHookProc(int code, WPARAM message, LPARAM info)
{
    CMfcSaver *saver = g_hookedSaver;
    if (saver != nullptr &&
        MouseEventCloses(code, static_cast<UINT>(message), saver->m_nPhase, saver->m_bMouseMoveStops != 0)) {
        if (saver->CloseFromHook())
            return -1;
    }
    return CallNextHookEx(g_mouseHook, code, message, info);
}

LRESULT CALLBACK CMfcSaver::KeyboardHookProc(int code, WPARAM message, LPARAM info)
{
    CMfcSaver *saver = g_hookedSaver;
    if (saver != nullptr && KeyEventCloses(code, static_cast<UINT>(message))) {
        if (saver->CloseFromHook())
            return -1;
    }
    return CallNextHookEx(g_keyboardHook, code, message, info);
}
