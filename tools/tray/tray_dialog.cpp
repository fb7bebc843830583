#include "tray_dialog.h"

#include <string>

#include "tray_logic.h"
#include "tray_record.h"

namespace tray {
namespace {

NotifyFn g_notify = Shell_NotifyIconA;
UINT g_reAddPauseMs = kReAddPauseMs;
UINT g_reAddTries = 0;

bool Notify(DWORD what, HWND dialog, HICON icon, const std::string &tip) {
    NOTIFYICONDATAA record = MakeTrayRecord(dialog, icon, tip);
    return g_notify(what, &record) != FALSE;
}

HINSTANCE ResourcesOf(HWND dialog) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
}

// Sent by the shell to every top-level window when the taskbar is created
// anew (Explorer restarted after a crash or an update, a kiosk shell restarted).
UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

// The state shown, kept with the dialog so that a new taskbar gets it again.
void RememberState(HWND dialog, UINT state) {
    SetWindowLongPtrA(dialog, DWLP_USER, static_cast<LONG_PTR>(state));
}

UINT StateOf(HWND dialog) {
    return GetWindowLongPtrA(dialog, DWLP_USER) == kStateEmulated ? kStateEmulated : kStateNormal;
}

// Icon and tooltip of a state, both taken from the dialog's hidden controls
// and resources so that a changed resource changes the tray without code.
bool NotifyState(HWND dialog, UINT state, DWORD what) {
    HINSTANCE resources = ResourcesOf(dialog);
    char override[kTipCapacity] = "";
    GetDlgItemTextA(dialog, TipOverrideEdit(state), override, kTipCapacity);
    char stateText[kTipCapacity] = "";
    if (LoadStringA(resources, state, stateText, kTipCapacity) <= 0) stateText[0] = '\0';
    std::string tip = ChooseTip(override, stateText);

    HICON icon = nullptr;
    HWND marker = GetDlgItem(dialog, state);
    HWND iconControl = marker ? GetWindow(marker, GW_HWNDNEXT) : nullptr;
    if (iconControl) {
        icon = static_cast<HICON>(LoadImageA(resources, MAKEINTRESOURCEA(GetDlgCtrlID(iconControl)),
                                             IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    }
    const bool done = Notify(what, dialog, icon, tip);
    if (icon) DestroyIcon(icon);
    return done;
}

void ShowState(HWND dialog, UINT state) {
    RememberState(dialog, state);
    NotifyState(dialog, state, NIM_MODIFY);
}

// One try to put the icon back with the state it shows. A shell that still
// has the icon (the message without a restart) refuses the add and takes a
// change instead.
void TryReAdd(HWND dialog) {
    ++g_reAddTries;
    const UINT state = StateOf(dialog);
    const bool added = NotifyState(dialog, state, NIM_ADD) || NotifyState(dialog, state, NIM_MODIFY);
    switch (AfterReAddTry(added, g_reAddTries)) {
    case ReAdd::Done:
        break;
    case ReAdd::TryAgain:
        SetTimer(dialog, kReAddTimerId, g_reAddPauseMs, nullptr);
        break;
    case ReAdd::GiveUp:
        // Without an icon nobody could swap the buttons back.
        SwapMouseButton(FALSE);
        RememberState(dialog, kStateNormal);
        break;
    }
}

// An elevated tool would not hear the shell's message, which comes from a
// process with fewer rights. The call exists from Windows 7 on.
void HearTaskbarCreated(HWND dialog) {
    using FilterFn = BOOL(WINAPI *)(HWND, UINT, DWORD, void *);
    HMODULE user = GetModuleHandleA("user32.dll");
    auto filter = reinterpret_cast<FilterFn>(
        reinterpret_cast<void *>(user ? GetProcAddress(user, "ChangeWindowMessageFilterEx") : nullptr));
    if (filter) filter(dialog, TaskbarCreatedMessage(), 1 /* MSGFLT_ALLOW */, nullptr);
}

void OnTrayCallback(HWND dialog, LPARAM mouseMessage) {
    switch (ActionFor(mouseMessage)) {
    case TrayAction::ShowEmulated:
        ShowState(dialog, kStateEmulated);
        SwapMouseButton(TRUE);
        break;
    case TrayAction::ShowNormal:
        ShowState(dialog, kStateNormal);
        SwapMouseButton(FALSE);
        break;
    case TrayAction::ShowDialog:
        ShowWindow(dialog, IsIconic(dialog) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(dialog);
        break;
    case TrayAction::None:
        break;
    }
}

}  // namespace

void SetNotifier(NotifyFn notify, UINT reAddPauseMs) {
    g_notify = notify ? notify : Shell_NotifyIconA;
    g_reAddPauseMs = reAddPauseMs;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TaskbarCreatedMessage()) {
        KillTimer(dialog, kReAddTimerId);
        g_reAddTries = 0;
        TryReAdd(dialog);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        HearTaskbarCreated(dialog);
        Notify(NIM_ADD, dialog, nullptr, "");
        ShowState(dialog, kStateNormal);
        SetTimer(dialog, kHideTimerId, kHideDelayMs, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam == kReAddTimerId) {
            KillTimer(dialog, kReAddTimerId);
            TryReAdd(dialog);
            return TRUE;
        }
        if (wParam != kHideTimerId) return FALSE;
        // Only once: afterwards the dialog lives behind the tray icon.
        KillTimer(dialog, kHideTimerId);
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    case kCallbackMessage:
        OnTrayCallback(dialog, lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL) return FALSE;
        SwapMouseButton(FALSE);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_ENDSESSION:
        // Log-off or shutdown: the swap must not outlast the tool.
        if (wParam) SwapMouseButton(FALSE);
        return FALSE;
    case WM_DESTROY:
        Notify(NIM_DELETE, dialog, nullptr, "");
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace tray
