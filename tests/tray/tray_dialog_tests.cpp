// The tool's dialog driven in this process. The shell offers no way to read
// a tray record back, so a recorder stands in for Shell_NotifyIconA.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brennik_ids.h"
#include "tray_dialog.h"
#include "tray_fixture_ids.h"

namespace {

using Pixels = std::vector<uint32_t>;

// The colour pixels of an icon (empty for none), so that tests can tell
// which resource a handle came from after the tool has destroyed it.
Pixels PixelsOf(HICON icon, SIZE *size = nullptr) {
    Pixels pixels;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return pixels;
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof(bm), &bm);
    if (size) *size = {bm.bmWidth, bm.bmHeight};
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    pixels.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

Pixels ResourceIcon(int id) {
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    Pixels pixels = PixelsOf(icon);
    DestroyIcon(icon);
    return pixels;
}

struct Record {
    DWORD what;
    NOTIFYICONDATAA data;
    std::string tip;
    Pixels icon;
    SIZE iconSize;
    bool accepted;
};
std::vector<Record> g_records;
// How many adds and changes the stand-in shell refuses before it takes them.
int g_refuseAdds = 0;
int g_refuseModifies = 0;

BOOL WINAPI RecordNotify(DWORD what, PNOTIFYICONDATAA data) {
    int *refusals = what == NIM_ADD ? &g_refuseAdds : what == NIM_MODIFY ? &g_refuseModifies : nullptr;
    const bool accepted = !refusals || *refusals <= 0;
    if (!accepted) --*refusals;
    Record r{what, *data, data->szTip, {}, {0, 0}, accepted};
    r.icon = PixelsOf(data->hIcon, &r.iconSize);
    g_records.push_back(r);
    return accepted;
}

UINT TaskbarCreated() { return RegisterWindowMessageA("TaskbarCreated"); }

// As the shell tells every top-level window, the hidden dialog among them.
void BroadcastTaskbarCreated() {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(HWND_BROADCAST, TaskbarCreated(), 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
}

// Runs this thread's messages (the dialog's timers) until `done`, at most `ms`.
template <typename Done> bool PumpUntil(Done done, DWORD ms) {
    for (DWORD start = GetTickCount();; Sleep(5)) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (done()) return true;
        if (GetTickCount() - start >= ms) return false;
    }
}

class TrayDialog : public testing::Test {
protected:
    void SetUp() override {
        g_records.clear();
        g_refuseAdds = g_refuseModifies = 0;
        tray::SetNotifier(RecordNotify, kPauseMs);
        normalIcon_ = ResourceIcon(IDI_BRENNIK_NORMAL);
        rightIcon_ = ResourceIcon(IDI_BRENNIK_RIGHT);
        ASSERT_EQ(normalIcon_.size(), 256u);
        ASSERT_NE(normalIcon_, rightIcon_);
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        tray::SetNotifier(nullptr);
        SwapMouseButton(FALSE);
    }
    void Open(int templateId) {
        dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr,
                                     tray::DialogProc, 0);
        ASSERT_NE(dialog_, nullptr);
    }
    void Callback(LPARAM mouseMessage) { SendMessageA(dialog_, WM_APP + 100, 1006, mouseMessage); }
    // Every record names this dialog, the icon id and the callback, in the first form.
    void ExpectHeader(const Record &r) {
        EXPECT_EQ(r.data.cbSize, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE));
        EXPECT_EQ(r.data.hWnd, dialog_);
        EXPECT_EQ(r.data.uID, 1006u);
        EXPECT_EQ(r.data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
        EXPECT_EQ(r.data.uCallbackMessage, 0x8064u);
    }
    void ExpectState(const Record &r, const std::string &tip, const Pixels &icon, DWORD what = NIM_MODIFY) {
        ExpectHeader(r);
        EXPECT_EQ(r.what, what);
        EXPECT_EQ(r.tip, tip);
        EXPECT_EQ(r.icon, icon);
        EXPECT_EQ(r.iconSize.cx, 16);
        EXPECT_EQ(r.iconSize.cy, 16);
    }

    static constexpr UINT kPauseMs = 100;  // between tries to add the icon again
    HWND dialog_ = nullptr;
    Pixels normalIcon_, rightIcon_;
};

TEST_F(TrayDialog, StartAddsAnEmptyIconThenShowsTheNormalState) {
    Open(IDD_BRENNIK);
    ASSERT_EQ(g_records.size(), 2u);
    ExpectHeader(g_records[0]);
    EXPECT_EQ(g_records[0].what, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(g_records[0].tip, "");
    EXPECT_TRUE(g_records[0].icon.empty());
    ExpectState(g_records[1], "normal mouse-click", normalIcon_);
    EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(TrayDialog, ButtonDownsSwitchStateAndSwapTheButtons) {
    Open(IDD_BRENNIK);
    g_records.clear();

    Callback(WM_LBUTTONDOWN);
    ASSERT_EQ(g_records.size(), 1u);
    ExpectState(g_records[0], "right mouse-click emulated", rightIcon_);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);

    // Swapped, the next touch arrives as a right button down.
    Callback(WM_RBUTTONDOWN);
    ASSERT_EQ(g_records.size(), 2u);
    ExpectState(g_records[1], "normal mouse-click", normalIcon_);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

TEST_F(TrayDialog, OtherMouseMessagesChangeNothing) {
    Open(IDD_BRENNIK);
    ShowWindow(dialog_, SW_HIDE);
    g_records.clear();
    for (LPARAM message : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDBLCLK}) {
        Callback(message);
    }
    EXPECT_TRUE(g_records.empty());
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
    EXPECT_FALSE(IsWindowVisible(dialog_));
}

TEST_F(TrayDialog, MiddleButtonShowsTheHiddenDialogWithoutTouchingTheTray) {
    Open(IDD_BRENNIK);
    ShowWindow(dialog_, SW_HIDE);
    g_records.clear();
    Callback(WM_MBUTTONDOWN);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_TRUE(g_records.empty());
}

TEST_F(TrayDialog, OverrideTextsReplaceTheStringsAndTheIconFollowsTheMarker) {
    // In this template the edits carry text and the icon controls are swapped.
    Open(IDD_FIXTURE_OVERRIDE);
    ASSERT_EQ(g_records.size(), 2u);
    ExpectState(g_records[1], FIXTURE_TIP_NORMAL, rightIcon_);
    Callback(WM_LBUTTONDOWN);
    ASSERT_EQ(g_records.size(), 3u);
    ExpectState(g_records[2], std::string(FIXTURE_TIP_RIGHT).substr(0, 63), normalIcon_);
}

TEST_F(TrayDialog, CancelRestoresTheButtonsAndDestroyDeletesTheIcon) {
    Open(IDD_BRENNIK);
    Callback(WM_LBUTTONDOWN);
    ASSERT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    g_records.clear();

    SendMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
    EXPECT_TRUE(g_records.empty());

    DestroyWindow(dialog_);
    HWND gone = dialog_;
    dialog_ = nullptr;
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].what, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(g_records[0].data.hWnd, gone);
    EXPECT_EQ(g_records[0].data.uID, 1006u);
}

// A restarted taskbar gets the icon again, in the state it showed; the
// buttons stay as they were.
TEST_F(TrayDialog, ANewTaskbarGetsTheIconBackInTheStateShown) {
    Open(IDD_BRENNIK);
    ShowWindow(dialog_, SW_HIDE);  // as it lives after its first three seconds
    const struct {
        LPARAM touch;  // 0: none
        const char *tip;
        const Pixels &icon;
        int swapped;
    } states[] = {
        {0, "normal mouse-click", normalIcon_, 0},
        {WM_LBUTTONDOWN, "right mouse-click emulated", rightIcon_, 1},
        {WM_RBUTTONDOWN, "normal mouse-click", normalIcon_, 0},
    };
    for (const auto &s : states) {
        SCOPED_TRACE(s.tip);
        if (s.touch) Callback(s.touch);
        g_records.clear();
        BroadcastTaskbarCreated();
        ASSERT_EQ(g_records.size(), 1u);
        ExpectState(g_records[0], s.tip, s.icon, NIM_ADD);
        EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), s.swapped);
    }
}

// While the shell refuses the icon it is tried again, a pause apart; a shell
// that still has it takes a change instead. An icon that never comes back
// leaves the buttons normal, since nobody could swap them back.
TEST_F(TrayDialog, ARefusedIconIsTriedAgainAndNeverLeavesTheButtonsSwapped) {
    const struct {
        const char *what;
        int refuseAdds, refuseModifies;
        std::vector<DWORD> calls;  // every notification after the message, in order
        int swapped;
    } cases[] = {
        {"the shell still has the icon", 1, 0, {NIM_ADD, NIM_MODIFY}, 1},
        {"taken at the third try", 2, 2, {NIM_ADD, NIM_MODIFY, NIM_ADD, NIM_MODIFY, NIM_ADD}, 1},
        {"never taken", 100, 100, std::vector<DWORD>(2 * tray::kReAddTries, 0), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(IDD_BRENNIK);
        Callback(WM_LBUTTONDOWN);
        ASSERT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
        g_records.clear();
        g_refuseAdds = c.refuseAdds;
        g_refuseModifies = c.refuseModifies;
        const DWORD start = GetTickCount();
        BroadcastTaskbarCreated();
        EXPECT_TRUE(PumpUntil([&] { return g_records.size() >= c.calls.size(); }, 5000));
        const DWORD took = GetTickCount() - start;
        const UINT tries = (static_cast<UINT>(c.calls.size()) + 1) / 2;
        EXPECT_GE(took + 20, (tries - 1) * kPauseMs) << "tried again without a pause";
        // Then no more tries.
        PumpUntil([] { return false; }, 3 * kPauseMs);
        ASSERT_EQ(g_records.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            if (c.calls[i] != 0) {
                EXPECT_EQ(g_records[i].what, c.calls[i]) << "call " << i;
            }
        }
        if (c.swapped) {
            ASSERT_TRUE(g_records.back().accepted);
            ExpectState(g_records.back(), "right mouse-click emulated", rightIcon_, g_records.back().what);
        }
        EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), c.swapped);
        DestroyWindow(dialog_);
        dialog_ = nullptr;
        SwapMouseButton(FALSE);
    }
}

// Log-off or shutdown restores the buttons; a session end that another
// program refused changes nothing.
TEST_F(TrayDialog, TheSessionsEndRestoresTheButtons) {
    Open(IDD_BRENNIK);
    Callback(WM_LBUTTONDOWN);
    SendMessageA(dialog_, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    SendMessageA(dialog_, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

}  // namespace
