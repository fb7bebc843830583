// The class library's own logic, in this process: message-map dispatch,
// window binding, data exchange and validation, property-page creation.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "box_answerer.h"
#include "classlib.h"
#include "classlib_fixture_ids.h"
#include "window_probe.h"

namespace {

CWinApp theApp;  // the module's application: its title captions the boxes

// Builds the expected box caption from this test executable's own path, so the expectation follows
// whatever name the binary has.
std::wstring TestTitle()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return TitleFromModulePath(path);
}

// ---------------------------------------------------------------- message maps

std::vector<std::string> g_calls;

// The window procedure of the class itself: what "unhandled" reaches.
LRESULT CALLBACK ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only messages from WM_USER up are logged and answered with 99, so the system traffic of
    // creating and destroying the window never shows in g_calls.
    if (message >= WM_USER)
        g_calls.push_back("class");
    return message >= WM_USER ? 99 : DefWindowProcW(hwnd, message, wParam, lParam);
}

// Command 10 is mapped here and again in DerivedWnd, to show that the derived entry wins; command
// 20 and WM_TIMER are mapped only here.
class BaseWnd : public CWnd {
protected:
    void OnBaseClick() { g_calls.push_back("base-click"); }
    // Receives the timer id from wParam: the "wParam handler" case sends WM_TIMER with 5 and
    // expects "base-timer 5".
    void OnBaseTimer(UINT id) { g_calls.push_back("base-timer " + std::to_string(id)); }
    void OnBaseOnly() { g_calls.push_back("base-only"); }
    DECLARE_MESSAGE_MAP()
};
const MessageMapEntry BaseWnd::messageEntries[] = {
    MapCommand(10, BN_CLICKED, Handler<&BaseWnd::OnBaseClick>),
    MapCommand(20, BN_CLICKED, Handler<&BaseWnd::OnBaseOnly>),
    MapMessage(WM_TIMER, Handler<&BaseWnd::OnBaseTimer>),
};
IMPLEMENT_MESSAGE_MAP(BaseWnd, CWnd)

class DerivedWnd : public BaseWnd {
public:
    // Mapped to WM_DESTROY; together with the PostNcDestroy override it lets
    // ObjectIsUnboundWhenItsWindowGoes see that both steps of destruction ran.
    void OnDestroyed() { destroyed = true; }
    void PostNcDestroy() override { postNcDestroy = true; }
    bool destroyed = false, postNcDestroy = false;

private:
    void OnDerivedClick() { g_calls.push_back("derived-click"); }
    // Mapped with kAnyId, so every notification code of control 11 reaches it; the argument is the
    // control id, giving "any-code 11" for EN_CHANGE.
    void OnAnyCode(UINT id) { g_calls.push_back("any-code " + std::to_string(id)); }
    LRESULT OnNotifyClick(WPARAM, LPARAM) { g_calls.push_back("notify"); return 77; }
    // The sum comes back through SendMessageW: 2 + 3 = 5 in the dispatch case, 4 + 5 = 9 after
    // subclassing, 20 + 22 = 42 from the worker thread.
    LRESULT OnRaw(WPARAM wParam, LPARAM lParam) { g_calls.push_back("raw"); return static_cast<LRESULT>(wParam + lParam); }
    // Adds to the default handling instead of replacing it.
    LRESULT OnChained(WPARAM, LPARAM) { g_calls.push_back("chained"); return Default() + 1; }
    DECLARE_MESSAGE_MAP()
};
const MessageMapEntry DerivedWnd::messageEntries[] = {
    MapCommand(10, BN_CLICKED, Handler<&DerivedWnd::OnDerivedClick>),
    MapCommand(11, kAnyId, Handler<&DerivedWnd::OnAnyCode>),
    MapNotify(12, NM_CLICK, Handler<&DerivedWnd::OnNotifyClick>),
    MapMessage(WM_USER + 1, Handler<&DerivedWnd::OnRaw>),
    MapMessage(WM_USER + 3, Handler<&DerivedWnd::OnChained>),
    MapMessage(WM_DESTROY, Handler<&DerivedWnd::OnDestroyed>),
};
IMPLEMENT_MESSAGE_MAP(DerivedWnd, BaseWnd)

class MessageMaps : public testing::Test {
protected:
    // Registers the window class once for the whole suite; ClassProc as its procedure is where
    // messages no map entry takes end up.
    static void SetUpTestSuite()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ClassProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = L"ClassLibFixture";
        RegisterClassW(&wc);
    }
    void SetUp() override
    {
        g_calls.clear();
        // Each test gets a fresh 10 by 10 popup bound to the fixture's DerivedWnd; g_calls is
        // cleared first so no earlier test's entries remain.
        ASSERT_TRUE(window.CreateEx(0, L"ClassLibFixture", L"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    }
    void TearDown() override { window.DestroyWindow(); }
    DerivedWnd window;
};

// One message to send, the handler log it must produce and the result it must return.
struct DispatchCase {
    const char *what;
    UINT message;
    WPARAM wParam;
    // Used only for WM_NOTIFY, where they fill the NMHDR the loop builds and lParam is replaced by
    // its address.
    UINT notifyId, notifyCode;  // for WM_NOTIFY
    LPARAM lParam;
    std::vector<std::string> calls;
    LRESULT result;
};

TEST_F(MessageMaps, DerivedEntriesFirstThenBaseThenTheWindowsOwnProcedure)
{
    // The chaining case adds up as: OnChained logs "chained", Default() passes the message to
    // ClassProc, which logs "class" and returns 99, and the handler adds 1 for 100.
    const DispatchCase cases[] = {
        {"derived entry hides the base's", WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), 0, 0, 0, {"derived-click"}, 0},
        {"base entry when the derived has none", WM_COMMAND, MAKEWPARAM(20, BN_CLICKED), 0, 0, 0, {"base-only"}, 0},
        {"other code of a mapped id is not taken", WM_COMMAND, MAKEWPARAM(10, BN_DOUBLECLICKED), 0, 0, 0, {}, 0},
        {"any code", WM_COMMAND, MAKEWPARAM(11, EN_CHANGE), 0, 0, 0, {"any-code 11"}, 0},
        {"wParam handler", WM_TIMER, 5, 0, 0, 0, {"base-timer 5"}, 0},
        {"notification with result", WM_NOTIFY, 12, 12, static_cast<UINT>(NM_CLICK), 0, {"notify"}, 77},
        {"notification of another control", WM_NOTIFY, 13, 13, static_cast<UINT>(NM_CLICK), 0, {}, 0},
        {"raw handler", WM_USER + 1, 2, 0, 0, 3, {"raw"}, 5},
        {"unmapped message", WM_USER + 2, 0, 0, 0, 0, {"class"}, 99},
        {"handler that chains to the default", WM_USER + 3, 0, 0, 0, 0, {"chained", "class"}, 100},
    };
    for (const DispatchCase &c : cases) {
        g_calls.clear();
        // hwndFrom is the window itself; idFrom must match the id in the map, which is why 13
        // finds no handler.
        NMHDR header = {window.m_hWnd, c.notifyId, c.notifyCode};
        LPARAM lParam = c.message == WM_NOTIFY ? reinterpret_cast<LPARAM>(&header) : c.lParam;
        LRESULT result = SendMessageW(window.m_hWnd, c.message, c.wParam, lParam);
        EXPECT_EQ(g_calls, c.calls) << c.what;
        // The handlers mapped for commands and timers return nothing, so only the log is compared
        // for those.
        if (c.message != WM_COMMAND && c.message != WM_TIMER) {
            EXPECT_EQ(result, c.result) << c.what;
        }
    }
}

// The DerivedWnd object outlives its window, as a fixture member: after DestroyWindow its handle
// is cleared and a lookup by the old handle finds nothing.
TEST_F(MessageMaps, ObjectIsUnboundWhenItsWindowGoes)
{
    HWND hwnd = window.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &window);
    window.DestroyWindow();
    EXPECT_TRUE(window.destroyed);
    EXPECT_TRUE(window.postNcDestroy);
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

// The handle map belongs to the process: a thread that did not make the
// window finds its object too, and sees it go.
TEST_F(MessageMaps, OtherThreadsFindTheObjectAndSeeItGo)
{
    HWND hwnd = window.m_hWnd;
    auto fromOtherThread = [hwnd] {
        CWnd *found = nullptr;
        // The thread is joined before returning, so `found` is set; the lookup runs on a thread
        // that owns no windows.
        std::thread([&] { found = CWnd::FromHandlePermanent(hwnd); }).join();
        return found;
    };
    EXPECT_EQ(fromOtherThread(), &window);
    window.DestroyWindow();
    EXPECT_EQ(fromOtherThread(), nullptr);
}

TEST_F(MessageMaps, SubclassingRoutesThroughTheObjectAndUnsubclassingRestores)
{
    // Made with plain CreateWindowExW, not through the library, so no object is bound to it until
    // SubclassWindow.
    HWND plain = CreateWindowExW(0, L"ClassLibFixture", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
    ASSERT_TRUE(plain);
    DerivedWnd object;
    ASSERT_TRUE(object.SubclassWindow(plain));
    // `window` is already bound to a window of its own, and `plain` now has an object, so this
    // second binding is refused.
    EXPECT_FALSE(window.SubclassWindow(plain)) << "a window has one object";
    g_calls.clear();
    // 4 + 5 = 9 comes from OnRaw; the unmapped WM_USER + 2 falls through to ClassProc and returns
    // 99.
    EXPECT_EQ(SendMessageW(plain, WM_USER + 1, 4, 5), 9);
    EXPECT_EQ(SendMessageW(plain, WM_USER + 2, 0, 0), 99);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"raw", "class"}));
    EXPECT_EQ(object.UnsubclassWindow(), plain);
    g_calls.clear();
    // Once unsubclassed, the same message goes straight to ClassProc: 99 instead of 9, and only
    // "class" is logged.
    EXPECT_EQ(SendMessageW(plain, WM_USER + 1, 4, 5), 99);
    EXPECT_EQ(g_calls, std::vector<std::string>{"class"});
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    DestroyWindow(plain);
}

// Checks the library's dialog and property-page tables as well as this file's: no two entries of
// one table may share message, id and code.
TEST(MessageMapTables, NoEntryIsShadowedWithinOneTable)
{
    const MessageMap *maps[] = {&CDialog::messageMap, &CPropertyPage::messageMap, &DerivedWnd::messageMap,
                                &BaseWnd::messageMap};
    for (const MessageMap *map : maps) {
        std::set<std::tuple<UINT, UINT, UINT>> seen;
        for (size_t i = 0; i < map->count; ++i) {
            const MessageMapEntry &e = map->entries[i];
            EXPECT_TRUE(seen.insert({e.message, e.id, e.code}).second) << "message " << e.message << " id " << e.id;
        }
    }
}

// ---------------------------------------------------------------- data exchange

// The fields dialog: runs `body` once it is up, then ends.
class FieldsDialog : public CDialog {
public:
    FieldsDialog() : CDialog(IDD_FIXTURE_FIELDS) {}
    // number is the byte edit; next is the edit transferred after it, so whether next got 17 shows
    // whether the transfer went past the range check.
    BYTE number = 0, next = 0;
    // Bounds for the range check on number; the defaults allow the whole byte.
    BYTE low = 0, high = 255;
    // radio is the index of the checked button in the group, -1 when none is checked; check holds
    // a BST_ value.
    int radio = -1, check = 0;
    std::function<void(FieldsDialog &)> body;

    void DoDataExchange(CDataExchange &dx) override
    {
        DDX_Text(dx, IDC_FIXTURE_BYTE, number);
        // Placed between the two edits: when it fails, next keeps its 0, which ByteEditWithRange
        // uses to see where the transfer stopped.
        DDV_MinMaxByte(dx, number, low, high);
        DDX_Text(dx, IDC_FIXTURE_NEXT, next);
        DDX_Radio(dx, IDC_FIXTURE_RADIO1, radio);
        DDX_Check(dx, IDC_FIXTURE_CHECK, check);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Posted so RunBody runs from the modal loop after initialisation has finished and the
        // first transfer into the controls is done.
        PostMessage(WM_APP);
        return TRUE;
    }
    void RunBody()
    {
        body(*this);
        // Ends with IDOK whatever the body did, so DoModal returning IDOK says nothing about
        // whether a transfer succeeded.
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
const MessageMapEntry FieldsDialog::messageEntries[] = {
    MapMessage(WM_APP, Handler<&FieldsDialog::RunBody>),
};
IMPLEMENT_MESSAGE_MAP(FieldsDialog, CDialog)

struct RangeCase {
    const wchar_t *text;
    BYTE low, high;
    bool ok;
    // Compared only when ok is true.
    BYTE value;                // the field after a successful transfer
    const wchar_t *message;    // the box shown on failure
};

TEST(DataExchange, ByteEditWithRange)
{
    // Text that is no unsigned number up to 255 ("256", "abc", "", "-1") gets a message with 0 and
    // 255; a byte that parses but lies outside low..high gets that range, as "251" with 0..250
    // does.
    const RangeCase cases[] = {
        {L"7", 1, 255, true, 7, nullptr},
        {L" 42 ", 0, 250, true, 42, nullptr},
        {L"250", 0, 250, true, 250, nullptr},
        {L"0", 1, 255, false, 0, L"Please enter an integer between 1 and 255."},
        {L"251", 0, 250, false, 0, L"Please enter an integer between 0 and 250."},
        {L"256", 0, 250, false, 0, L"Please enter an integer between 0 and 255."},
        {L"abc", 1, 255, false, 0, L"Please enter an integer between 0 and 255."},
        {L"", 1, 255, false, 0, L"Please enter an integer between 0 and 255."},
        {L"-1", 0, 255, false, 0, L"Please enter an integer between 0 and 255."},
    };
    for (const RangeCase &c : cases) {
        BoxAnswerer answerer;
        FieldsDialog dialog;
        dialog.low = c.low;
        dialog.high = c.high;
        // 99 is none of the expected values, so a successful case that left the field unwritten
        // would fail.
        dialog.number = 99;
        bool transferred = false;
        HWND focus = nullptr, edit = nullptr;
        dialog.body = [&](FieldsDialog &d) {
            edit = d.GetDlgItem(IDC_FIXTURE_BYTE);
            d.SetDlgItemText(IDC_FIXTURE_BYTE, c.text);
            d.SetDlgItemText(IDC_FIXTURE_NEXT, L"17");
            // Focus is moved away first so that the later GetFocus shows a failing field taking it
            // back.
            SetFocus(d.GetDlgItem(IDC_FIXTURE_NEXT));
            transferred = d.UpdateData(true);
            focus = GetFocus();
        };
        ASSERT_EQ(dialog.DoModal(), IDOK);
        std::vector<MessageBoxSeen> boxes = answerer.Boxes();
        std::wstring what = c.text;
        EXPECT_EQ(transferred, c.ok) << what;
        if (c.ok) {
            EXPECT_EQ(dialog.number, c.value);
            EXPECT_EQ(dialog.next, 17) << "the transfer goes on";
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(dialog.next, 0) << "the transfer stops at the failing field";
            EXPECT_EQ(focus, edit) << "the failing field has the focus";
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].caption, TestTitle());
            // The library adds a warning icon on its own; the box call gives none.
            EXPECT_EQ(answerer.Icons()[0], static_cast<UINT>(MB_ICONWARNING));
        }
    }
}

TEST(DataExchange, RadioGroupAndCheckBoxBothWays)
{
    FieldsDialog dialog;
    // radio 1 loads as the second button checked; number 5 loads as the text "5", checked inside
    // the body.
    dialog.radio = 1;
    dialog.check = BST_CHECKED;
    dialog.number = 5;
    std::vector<LRESULT> loaded;
    int radioAfterNone = 0, radioAfterThird = 0, checkAfter = 0;
    dialog.body = [&](FieldsDialog &d) {
        for (UINT id : {IDC_FIXTURE_RADIO1, IDC_FIXTURE_RADIO2, IDC_FIXTURE_RADIO3, IDC_FIXTURE_CHECK})
            loaded.push_back(SendMessageW(d.GetDlgItem(id), BM_GETCHECK, 0, 0));
        EXPECT_EQ(d.GetDlgItemText(IDC_FIXTURE_BYTE), L"5");
        // With all three cleared, the transfer back must give -1, not keep the old 1.
        for (UINT id : {IDC_FIXTURE_RADIO1, IDC_FIXTURE_RADIO2, IDC_FIXTURE_RADIO3})
            SendMessageW(d.GetDlgItem(id), BM_SETCHECK, BST_UNCHECKED, 0);
        d.UpdateData(true);
        radioAfterNone = d.radio;
        // Checking the third button gives index 2; clearing the check box gives BST_UNCHECKED.
        SendMessageW(d.GetDlgItem(IDC_FIXTURE_RADIO3), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(d.GetDlgItem(IDC_FIXTURE_CHECK), BM_SETCHECK, BST_UNCHECKED, 0);
        d.UpdateData(true);
        radioAfterThird = d.radio;
        checkAfter = d.check;
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(loaded, (std::vector<LRESULT>{BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_CHECKED}));
    EXPECT_EQ(radioAfterNone, -1);
    EXPECT_EQ(radioAfterThird, 2);
    EXPECT_EQ(checkAfter, BST_UNCHECKED);
}

TEST(DataExchange, OkStaysWhileAFieldIsInvalid)
{
    BoxAnswerer answerer;
    FieldsDialog dialog;
    dialog.low = 1;
    bool stillOpen = false;
    dialog.body = [&](FieldsDialog &d) {
        d.SetDlgItemText(IDC_FIXTURE_BYTE, L"0");
        // OK runs the transfer; "0" is below low, so the transfer fails and the dialog must not
        // end.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        stillOpen = IsWindowVisible(d.m_hWnd);  // EndDialog would have hidden it
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);  // ended by the body, not by the OK button
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answerer.Boxes().size(), 1u);
}

TEST(DataExchange, PureHelpers)
{
    unsigned long v = 0;
    // With a limit of 255: "255" is accepted, twenty nines overflow and are refused, and an inner
    // blank ("1 2") is refused.
    EXPECT_TRUE(ParseUnsigned(L"255", 255, &v));
    EXPECT_EQ(v, 255u);
    EXPECT_FALSE(ParseUnsigned(L"99999999999999999999", 255, &v));
    EXPECT_FALSE(ParseUnsigned(L"1 2", 255, &v));
    // %1 and %2 are replaced by the two numbers in order.
    EXPECT_EQ(FormatRange(L"between %1 and %2.", 1, 255), L"between 1 and 255.");
    // Folder and extension are stripped; a bare name is returned as it is.
    EXPECT_EQ(TitleFromModulePath(L"C:\\windows\\system32\\Corvane.cpl"), L"Corvane");
    EXPECT_EQ(TitleFromModulePath(L"Dimlume"), L"Dimlume");
    // An exclamation icon is added only when the flags carry no icon of their own.
    EXPECT_EQ(WithDefaultIcon(MB_OK), static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(WithDefaultIcon(MB_OK | MB_ICONERROR), static_cast<UINT>(MB_OK | MB_ICONERROR));
}

// ---------------------------------------------------------------- property sheets

std::vector<UINT> g_created;  // pages in the order their windows were made
// Template ids of the pages whose OnApply ran, in order.
std::vector<UINT> g_applied;
// Command ids the sheet's own message map received.
std::vector<UINT> g_sheetCommands;

// A page that logs its creation and apply by template id; its one field must hold 1 to 9.
class FixturePage : public CPropertyPage {
public:
    explicit FixturePage(UINT id) : CPropertyPage(id) {}
    BYTE value = 1;
    BOOL OnInitDialog() override
    {
        // Runs when the page's window is made, so g_created gives the order pages were first
        // shown.
        g_created.push_back(m_nIDTemplate);
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange &dx) override
    {
        DDX_Text(dx, IDC_FIXTURE_BYTE, value);
        DDV_MinMaxByte(dx, value, 1, 9);
    }
    BOOL OnApply() override
    {
        g_applied.push_back(m_nIDTemplate);
        // Calls the base so that the default apply still runs after logging.
        return CPropertyPage::OnApply();
    }
};

class FixtureSheet : public CPropertySheet {
public:
    FixtureSheet() : CPropertySheet(L"Fixture Sheet") {}
    bool initialised = false;
    // Set when the sheet's own initialisation is called, which the first sheet test checks.
    BOOL OnInitDialog() override
    {
        initialised = true;
        return TRUE;
    }

private:
    void OnApplyNow() { g_sheetCommands.push_back(ID_APPLY_NOW); }
    void OnHelp() { g_sheetCommands.push_back(ID_HELP); }
    // Lets the test call AddPage on the sheet's own thread by sending WM_APP + 7; 1 means
    // accepted, 0 refused.
    LRESULT OnAddPage(WPARAM, LPARAM lParam)
    {
        return AddPage(reinterpret_cast<CPropertyPage *>(lParam)) ? 1 : 0;
    }
    DECLARE_MESSAGE_MAP()
};
const MessageMapEntry FixtureSheet::messageEntries[] = {
    MapCommand(ID_APPLY_NOW, BN_CLICKED, Handler<&FixtureSheet::OnApplyNow>),
    MapCommand(ID_HELP, BN_CLICKED, Handler<&FixtureSheet::OnHelp>),
    MapMessage(WM_APP + 7, Handler<&FixtureSheet::OnAddPage>),
};
IMPLEMENT_MESSAGE_MAP(FixtureSheet, CPropertySheet)

// Runs the sheet modally on a thread of its own while the test drives it.
class SheetRun {
public:
    // The thread starts in the constructor; sheet_, result_ and done_ are declared before thread_,
    // so they are initialised before the thread can touch them.
    explicit SheetRun(FixtureSheet &sheet) : sheet_(sheet), thread_([this] { result_ = sheet_.DoModal(); done_ = true; }) {}
    ~SheetRun()
    {
        // If the sheet is still up, Cancel ends it so the join below can return.
        if (!done_ && sheet_.m_hWnd)
            PostMessageW(sheet_.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        thread_.join();
    }
    HWND Window()
    {
        // Waits up to 10 seconds for the sheet to be visible, then returns whatever handle is
        // there; callers check it with ASSERT_TRUE.
        WaitFor([&] { return sheet_.m_hWnd != nullptr && IsWindowVisible(sheet_.m_hWnd); }, 10000);
        return sheet_.m_hWnd;
    }
    INT_PTR Finish()
    {
        thread_.join();
        // The destructor joins unconditionally, and a joined std::thread cannot be joined again,
        // so an empty thread takes its place.
        thread_ = std::thread([] {});
        return result_;
    }
    bool Done() const { return done_; }

private:
    FixtureSheet &sheet_;
    INT_PTR result_ = 0;
    // Written by the sheet's thread and read by the test thread, hence atomic.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class Sheets : public testing::Test {
protected:
    void SetUp() override
    {
        g_created.clear();
        g_applied.clear();
        g_sheetCommands.clear();
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        // The sheet's tab control comes from the common controls, which must be registered first.
        InitCommonControlsEx(&icc);
    }
    // Four pages with distinct templates, so each log entry names its page; only some tests add
    // four.
    FixturePage one{IDD_FIXTURE_PAGE1}, two{IDD_FIXTURE_PAGE2}, three{IDD_FIXTURE_PAGE3}, four{IDD_FIXTURE_PAGE4};
};

TEST_F(Sheets, PagesAreCreatedWhenFirstShownAndAddPageWorksOnAnOpenSheet)
{
    FixtureSheet sheet;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    SheetRun run(sheet);
    HWND hwnd = run.Window();
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(sheet.initialised);
    // Only the first page is created when the sheet opens; the others wait until shown.
    EXPECT_EQ(g_created, std::vector<UINT>{IDD_FIXTURE_PAGE1});
    EXPECT_FALSE(two.IsCreated());

    // Index 2 creates page three directly; page two stays uncreated.
    SendMessageW(hwnd, PSM_SETCURSEL, 2, 0);
    EXPECT_EQ(g_created, (std::vector<UINT>{IDD_FIXTURE_PAGE1, IDD_FIXTURE_PAGE3}));
    EXPECT_EQ(sheet.GetActivePage(), &three);

    // AddPage on the sheet's own thread, as a page's handler would. A page
    // the sheet refuses (its template does not exist) leaves no trace.
    FixturePage missing{0x7FF0};
    // 0x7FF0 names no template, so AddPage refuses it and the count stays 3.
    EXPECT_EQ(SendMessageW(hwnd, WM_APP + 7, 0, reinterpret_cast<LPARAM>(&missing)), 0);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(sheet.GetPageIndex(&missing), -1);
    EXPECT_EQ(SendMessageW(hwnd, WM_APP + 7, 0, reinterpret_cast<LPARAM>(&four)), 1);
    EXPECT_EQ(sheet.GetPageCount(), 4);
    // The tab control must also show the fourth tab, not only the page list.
    EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(SendMessageW(hwnd, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_FALSE(four.IsCreated()) << "added, not yet shown";
    SendMessageW(hwnd, PSM_SETCURSEL, 3, 0);
    EXPECT_TRUE(four.IsCreated());

    // OK applies the pages that were created, and only those.
    PostMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_EQ(run.Finish(), IDOK);
    // Page two was never shown, so it is not applied.
    EXPECT_EQ(g_applied, (std::vector<UINT>{IDD_FIXTURE_PAGE1, IDD_FIXTURE_PAGE3, IDD_FIXTURE_PAGE4}));
    EXPECT_FALSE(two.IsCreated());
}

TEST_F(Sheets, AnInvalidFieldKeepsItsPage)
{
    BoxAnswerer answerer;
    FixtureSheet sheet;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    SheetRun run(sheet);
    HWND hwnd = run.Window();
    ASSERT_TRUE(hwnd);
    // Page one's field gets a value below its minimum of 1 before switching pages.
    SetWindowTextW(GetDlgItem(one.m_hWnd, IDC_FIXTURE_BYTE), L"0");
    SendMessageW(hwnd, PSM_SETCURSEL, 1, 0);
    EXPECT_EQ(sheet.GetActivePage(), &one);
    EXPECT_FALSE(two.IsCreated());
    // The box is shown on the sheet's thread while the switch is refused, so the test waits for
    // it.
    ASSERT_TRUE(answerer.WaitForCount(1, 5000));
    EXPECT_EQ(answerer.Boxes()[0].text, L"Please enter an integer between 1 and 9.");

    SetWindowTextW(GetDlgItem(one.m_hWnd, IDC_FIXTURE_BYTE), L"3");
    // With a valid 3 the switch succeeds and the value is transferred into one.value.
    SendMessageW(hwnd, PSM_SETCURSEL, 1, 0);
    EXPECT_EQ(sheet.GetActivePage(), &two);
    EXPECT_EQ(one.value, 3);
    EXPECT_EQ(answerer.Boxes().size(), 1u);
}

TEST_F(Sheets, ApplyAndHelpCommandsReachTheSheet)
{
    FixtureSheet sheet;
    sheet.AddPage(&one);
    SheetRun run(sheet);
    HWND hwnd = run.Window();
    ASSERT_TRUE(hwnd);
    HWND apply = GetDlgItem(hwnd, ID_APPLY_NOW);
    ASSERT_TRUE(apply);
    // Apply stays disabled until a page reports a change.
    EXPECT_FALSE(IsWindowEnabled(apply));
    one.SetModified(true);
    EXPECT_TRUE(IsWindowEnabled(apply));
    SendMessageW(apply, BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(hwnd, IDHELP), BM_CLICK, 0, 0);
    EXPECT_EQ(g_sheetCommands, (std::vector<UINT>{ID_APPLY_NOW, ID_HELP}));
    EXPECT_TRUE(g_applied.empty()) << "the sheet's own Apply handler replaces the default";
    one.SetModified(false);
    EXPECT_FALSE(IsWindowEnabled(apply));
    PostMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_EQ(run.Finish(), IDCANCEL);
}

// ---------------------------------------------------------------- worker thread

struct WorkerBlock {
    HWND window;
    int priority;
    LRESULT answer;
};

UINT Worker(void *parameter)
{
    // Records the priority it runs at, then waits 100 ms so the join is already waiting when the
    // message is sent.
    WorkerBlock *block = static_cast<WorkerBlock *>(parameter);
    block->priority = GetThreadPriority(GetCurrentThread());
    Sleep(100);
    // Sends to a window of the joining thread: the join must keep dispatching.
    block->answer = SendMessageW(block->window, WM_USER + 1, 20, 22);
    return 0;
}

TEST_F(MessageMaps, WorkerRunsAtItsPriorityAndJoinKeepsMessagesFlowing)
{
    WorkerBlock block = {window.m_hWnd, 0, 0};
    CWinThread thread;
    // Started at THREAD_PRIORITY_HIGHEST, which the worker reads back.
    ASSERT_TRUE(thread.Start(Worker, &block, THREAD_PRIORITY_HIGHEST));
    // Refused while the first worker still runs.
    EXPECT_FALSE(thread.Start(Worker, &block)) << "one thread at a time";
    // The second argument keeps messages dispatched while waiting, so the worker's send to this
    // thread's window returns; OnRaw answers 20 + 22 = 42.
    EXPECT_TRUE(thread.Join(5000, true));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(block.priority, THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(block.answer, 42);
}

}  // namespace
