// The applet opened by Wine's own Control Panel clients, not by the test's
// stand-in: they send CPL_STARTWPARMS before the double-click and open
// nothing unless the applet leaves that message unhandled.
#include <gtest/gtest.h>

#include <algorithm>

#include <commctrl.h>

#include "applet_fixture.h"
#include "journal.h"
#include "process.h"
#include "window_probe.h"

namespace {

std::wstring SystemProgram(const wchar_t *name)
{
    wchar_t folder[MAX_PATH] = L"";
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(L"\"") + folder + L"\\" + name + L"\"";
}

bool HasText(const std::vector<std::string> &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string WindowText(HWND window)
{
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST_F(AppletTest, ControlPanelClientsOpenTheSheet)
{
    const std::wstring applet = L"\"" + BesideTest(L"Corvane.cpl") + L"\"";
    const struct {
        const char *client;
        std::wstring commandLine;
    } clients[] = {
        {"control.exe", SystemProgram(L"control.exe") + L" " + applet},
        {"rundll32 Control_RunDLL", SystemProgram(L"rundll32.exe") + L" shell32.dll,Control_RunDLL " + applet},
    };
    for (const auto &c : clients) {
        SCOPED_TRACE(c.client);
        UseFrame(65, 0x0203, 0x21);
        ChildProcess client;
        ASSERT_TRUE(client.Start(c.commandLine));
        HWND sheet = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (sheet = DialogOf(client.pid())) != nullptr && IsWindowVisible(sheet); },
                            30000))
            << "no sheet opened";
        EXPECT_EQ(WindowText(sheet), "Touch Properties");
        // The first page, filled from the simulated frame.
        std::vector<std::string> texts;
        EXPECT_TRUE(WaitFor([&] { return HasText(texts = ChildTexts(sheet), "10.4\""); }, 5000));
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        DWORD exitCode = STILL_ACTIVE;
        EXPECT_TRUE(client.Wait(20000, &exitCode)) << "the client kept running after Cancel";
        // The sheet was the applet's own: after it closed, the applet sent
        // the pages' values to the driver once more.
        const std::vector<Call> closeWrites = {{nt::INTENSITY, {64}}, {nt::CONTRAST, {20}}, {nt::LINE_TIMEOUT, {16}},
                                               {nt::TOUCH_MODE, {9}}, {nt::WIDE_AREA, {0}}};
        std::vector<Call> sent = Sent();
        if (sent.size() > closeWrites.size())
            sent.erase(sent.begin(), sent.end() - closeWrites.size());
        EXPECT_EQ(sent, closeWrites);
    }
}

}  // namespace
