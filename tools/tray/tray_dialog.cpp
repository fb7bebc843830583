#include "tray_dialog.h"

#include <string>

#include "tray_logic.h"
#include "tray_record.h"

namespace tray {
namespace {

NotifyFn g_notify = Shell_NotifyIconA;

void Notify(DWORD what, HWND dialog, HICON icon, const std::string &tip) {
    NOTIFYICONDATAA record = MakeTrayRecord(dialog, icon, tip);
    g_notify(what, &record);
}

HINSTANCE ResourcesOf(HWND dialog) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
}

// Icon and tooltip of a state, both taken from the dialog's hidden controls
// and resources so that a changed resource changes the tray without code.
void ShowState(HWND dialog, UINT state) {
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
    Notify(NIM_MODIFY, dialog, icon, tip);
    if (icon) DestroyIcon(icon);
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

void SetNotifier(NotifyFn notify) {
    g_notify = notify ? notify : Shell_NotifyIconA;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Notify(NIM_ADD, dialog, nullptr, "");
        ShowState(dialog, kStateNormal);
        SetTimer(dialog, kHideTimerId, kHideDelayMs, nullptr);
        return TRUE;
    case WM_TIMER:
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
    case WM_DESTROY:
        Notify(NIM_DELETE, dialog, nullptr, "");
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace tray
