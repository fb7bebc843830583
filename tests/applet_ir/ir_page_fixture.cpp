/*
 * Helpers shared by the IR page tests: building 765-byte test results, and driving the property
 * sheet that the CplHost and SheetSession pair opens, closes and tears down. The list helpers read
 * the page's result combo box only through combo-box messages. ListFocused asks the sheet's own
 * GUI thread for its focus window. DoubleClick sends mouse messages straight to one control.
 */
#include "ir_page_fixture.h"

const std::wstring kOldDriverText =
    L"An older version of the touchdriver is installed,\nwhich does NOT SUPPORT ALL FUNCTIONS !";
const std::wstring kNoResponseText = L"No response from touchframe !\n Check cable-connection to the touchframe.";
const std::wstring kNoDriverText =
    L"Connection to the touchdriver not established !\nCheck, if driver is working correct !";
const std::wstring kTimeoutText = L"Timeout reached for answer from touchframe!";
const std::wstring kRangeText = L"Please enter an integer between 1 and 255.";
const std::wstring kOnlyResistiveText =
    L"This function is only supported with resistiv touchframes! IR-Touchtypes do not need a calibration!";
const std::wstring kNoCalibrationText = L"No calibration possible!\nProgramm not found!\nCheck your installation.";

std::vector<BYTE> TestResult(std::initializer_list<ResultEntry> entries)
{
    // All zeros, unlike PrepareTestResult: bytes 0 and 1 are 0, not 0xFF.
    std::vector<BYTE> result(765, 0);
    size_t i = 0;
    for (const ResultEntry &e : entries) {
        result[i++] = e.x;
        result[i++] = e.y;
        result[i++] = e.value;
    }
    return result;
}

void PageTest::TearDown()
{
    // The session goes first because it was made from *host, and the box answerer goes last, after
    // the sheet is gone.
    session.reset();
    host.reset();
    boxes.reset();
    AppletTest::TearDown();
}

void PageTest::Open(const std::wstring &caption)
{
    // Open is called again within one test, so the old session is released before its host is
    // replaced.
    session.reset();
    host = std::make_unique<CplHost>(CPlApplet);
    session = std::make_unique<SheetSession>(*host);
    ASSERT_TRUE(session->WaitForSheet());
    Forget();
    ASSERT_TRUE(session->SelectPage(caption)) << "no page " << std::string(caption.begin(), caption.end());
}

void PageTest::Close(bool ok)
{
    Forget();
    ASSERT_TRUE(session->Close(ok));
}

std::vector<std::wstring> PageTest::BoxTexts()
{
    std::vector<std::wstring> texts;
    for (const MessageBoxSeen &box : boxes->Boxes())
        texts.push_back(box.text);
    return texts;
}

std::vector<std::wstring> PageTest::ListItems()
{
    HWND list = session->Control(IDC_TEST_RESULTS);
    std::vector<std::wstring> items;
    int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Starts empty, so an item that CB_GETLBTEXT does not fill reads as an empty string.
        wchar_t text[64] = L"";
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

int PageTest::ListSelection()
{
    return static_cast<int>(SendMessageW(session->Control(IDC_TEST_RESULTS), CB_GETCURSEL, 0, 0));
}

bool PageTest::ListDropped()
{
    return SendMessageW(session->Control(IDC_TEST_RESULTS), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

bool PageTest::ListFocused()
{
    GUITHREADINFO info = {};
    // GetGUIThreadInfo requires cbSize to be set.
    info.cbSize = sizeof info;
    // The focus is read from the thread that owns the sheet, which need not be the test's thread.
    return GetGUIThreadInfo(GetWindowThreadProcessId(session->sheet(), nullptr), &info) &&
           info.hwndFocus == session->Control(IDC_TEST_RESULTS);
}

void PageTest::DoubleClick(UINT id)
{
    HWND control = session->Control(id);
    // Down, up, double-click, up: the order in which Windows delivers a double-click to a window.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}
