#include "tray_record.h"

#include "tray_logic.h"

namespace tray {

// The oldest shells know only the first form; its size is 88 bytes in a
// 32-bit build (pointer-sized fields make it larger in a 64-bit one).
#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "first notify-icon record form");
#endif

NOTIFYICONDATAA MakeTrayRecord(HWND owner, HICON icon, const std::string &tip) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = owner;
    record.uID = kIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kCallbackMessage;
    record.hIcon = icon;
    lstrcpynA(record.szTip, tip.c_str(), kTipCapacity);
    return record;
}

}  // namespace tray
