// The IR-Touch settings page in the sheet against the simulated driver: the
// settings it shows and sends, the light-barrier and analog tests.
#include <gtest/gtest.h>
#include <algorithm>
#include "ir_page_fixture.h"
#include "window_probe.h"

namespace {

const std::wstring kIr = L"IR-Touch settings";
// A Call is a request number and its input bytes; the version read sends none.
const Call kVersion = {nt::VERSION, {}};
// Both tests are started with two zero bytes.
const Call kStartLine = {nt::LINE_TEST, {0, 0}}, kStartAnalog = {nt::ANALOG_TEST, {0, 0}};
const Call kResult = {nt::TEST_RESULT, {}};
// Each completed test ends by sending touch mode 9.
const Call kMode9 = {nt::TOUCH_MODE, {9}};

Call Mode(BYTE b) { return {nt::TOUCH_MODE, {b}}; }
Call Area(BYTE b) { return {nt::WIDE_AREA, {b}}; }
Call Timeout(BYTE b) { return {nt::LINE_TIMEOUT, {b}}; }

using IrPage = PageTest;

struct StoredCase {
    DWORD lineTimeout, touchMode, wideArea;
    UINT timeoutButton, modeButton, areaButton;
    BYTE modeSent, areaSent;
};

TEST_F(IrPage, StoredValuesSelectButtonsAndBothSettingsAreSentOnFirstDisplay)
{
    // Touch mode 7 and 0 show dynamic and send 9; wide area 2 shows normal and sends 0. The stored
    // line timeout is only selected, not sent.
    const StoredCase cases[] = {
        {32, 7, 1, IDC_TIMEOUT_MIN, IDC_MODE_DYNAMIC, IDC_AREA_BIG, 9, 1},
        {33, 12, 0, IDC_TIMEOUT_DEFAULT, IDC_MODE_STATIC, IDC_AREA_NORMAL, 12, 0},
        {95, 2, 2, IDC_TIMEOUT_DEFAULT, IDC_MODE_BROWSER, IDC_AREA_NORMAL, 2, 0},
        {96, 9, 1, IDC_TIMEOUT_MID, IDC_MODE_DYNAMIC, IDC_AREA_BIG, 9, 1},
        {253, 0, 0, IDC_TIMEOUT_MID, IDC_MODE_DYNAMIC, IDC_AREA_NORMAL, 9, 0},
        {254, 12, 1, IDC_TIMEOUT_MAX, IDC_MODE_STATIC, IDC_AREA_BIG, 12, 1},
        {255, 2, 0, IDC_TIMEOUT_OFF, IDC_MODE_BROWSER, IDC_AREA_NORMAL, 2, 0},
    };
    const UINT allTimeouts[] = {IDC_TIMEOUT_MIN, IDC_TIMEOUT_DEFAULT, IDC_TIMEOUT_MID, IDC_TIMEOUT_MAX,
                                IDC_TIMEOUT_OFF};
    for (const StoredCase &c : cases) {
        SCOPED_TRACE("stored line timeout " + std::to_string(c.lineTimeout));
        ParameterValues values;
        values.lineTimeout = c.lineTimeout;
        values.touchMode = c.touchMode;
        values.wideTouchArea = c.wideArea;
        WriteParameters(values);
        Open(kIr);
        for (UINT id : allTimeouts)
            EXPECT_EQ(id == c.timeoutButton, Checked(id)) << id;
        EXPECT_TRUE(Checked(c.modeButton));
        EXPECT_TRUE(Checked(c.areaButton));
        // Each of the two settings is sent after its own version read.
        EXPECT_EQ(Sent(), (std::vector<Call>{kVersion, Mode(c.modeSent), kVersion, Area(c.areaSent)}));
        // The stored number is kept in a hidden control.
        EXPECT_EQ(session->Text(IDC_LINE_TIMEOUT_VALUE), std::to_wstring(c.lineTimeout));
        EXPECT_FALSE(IsWindowVisible(session->Control(IDC_LINE_TIMEOUT_VALUE)));
        EXPECT_TRUE(ApplyEnabled()) << "a successful send marks the page changed";
        Close(false);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(IrPage, DriverUpTo0200GetsMessage6TwiceAndNothingSent)
{
    // The version is compared as a signed word: 0x8001 is older than 0x0200.
    const WORD versions[] = {0x0200, 0x8001};
    size_t shown = 0;
    for (WORD version : versions) {
        SCOPED_TRACE("driver version " + std::to_string(version));
        UseFrame(65, version);
        Open(kIr);
        // Two boxes at display, one for each setting's version check.
        shown += 2;
        ASSERT_TRUE(boxes->WaitForCount(shown, 5000));
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>(shown, kOldDriverText));
        EXPECT_EQ(Sent(), (std::vector<Call>{kVersion, kVersion}));
        EXPECT_FALSE(ApplyEnabled());
        Forget();
        session->Click(IDC_MODE_STATIC);
        session->Click(IDC_AREA_BIG);
        // Each click reads the version, shows the box again and sends nothing.
        shown += 2;
        EXPECT_EQ(BoxTexts().size(), shown);
        EXPECT_EQ(Sent(), (std::vector<Call>{kVersion, kVersion}));
    }
}

TEST_F(IrPage, StoredLineTimeout0FailsTheRangeYetModeAndTouchdownAreSent)
{
    ParameterValues values;
    values.lineTimeout = 0;
    values.touchMode = 12;
    values.wideTouchArea = 1;
    WriteParameters(values);
    Open(kIr);
    ASSERT_TRUE(boxes->WaitForCount(2, 5000));
    // A stored 0 is outside 1..255: there is one range message for each of the two setting sends,
    // yet 0 still selects MIN (0–32).
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{kRangeText, kRangeText}));
    EXPECT_TRUE(Checked(IDC_TIMEOUT_MIN));
    EXPECT_EQ(Sent(), (std::vector<Call>{kVersion, Mode(12), kVersion, Area(1)}));

    // A line-timeout button sets a valid value: no more range messages.
    Forget();
    session->Click(IDC_TIMEOUT_DEFAULT);
    session->Click(IDC_MODE_DYNAMIC);
    // Line-timeout writes have no version read in front; mode and touchdown writes do.
    EXPECT_EQ(Sent(), (std::vector<Call>{Timeout(64), kVersion, Mode(9)}));
    EXPECT_EQ(BoxTexts().size(), 2u);
}

TEST_F(IrPage, ButtonsSendTheirBytesAndTheSheetSendsThePageValuesAtClose)
{
    Open(kIr);
    const struct {
        UINT id;
        std::vector<Call> sent;
    } clicks[] = {
        {IDC_TIMEOUT_MIN, {Timeout(16)}},         {IDC_TIMEOUT_DEFAULT, {Timeout(64)}},
        {IDC_TIMEOUT_MID, {Timeout(250)}},        {IDC_TIMEOUT_OFF, {Timeout(255)}},
        {IDC_TIMEOUT_MAX, {Timeout(254)}},        {IDC_MODE_BROWSER, {kVersion, Mode(2)}},
        {IDC_MODE_STATIC, {kVersion, Mode(12)}},  {IDC_AREA_BIG, {kVersion, Area(1)}},
        {IDC_AREA_NORMAL, {kVersion, Area(0)}},   {IDC_AREA_BIG, {kVersion, Area(1)}},
    };
    for (const auto &click : clicks) {
        Forget();
        session->Click(click.id);
        EXPECT_EQ(Sent(), click.sent) << click.id;
        EXPECT_TRUE(Checked(click.id)) << click.id;
    }
    // Cancel too: the page's values go to the driver once more.
    Close(false);
    // Five calls at close, the last three carrying the page's final values: MAX (254), static mode
    // (12) and big area (1).
    std::vector<Call> atClose = Sent();
    ASSERT_EQ(atClose.size(), 5u);
    EXPECT_EQ(atClose[2], Timeout(254));
    EXPECT_EQ(atClose[3], Mode(12));
    EXPECT_EQ(atClose[4], Area(1));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(IrPage, PageIsMarkedChangedOnlyAfterASuccessfulSend)
{
    // FailRequest makes the given request fail; here only the mode send fails at display, while
    // the touchdown send still marks the page.
    ASSERT_TRUE(sim.FailRequest(nt::TOUCH_MODE));
    Open(kIr);
    EXPECT_TRUE(ApplyEnabled()) << "the touchdown send succeeded";
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kNoResponseText});

    // A line-timeout click marks the page unchanged before it sends.
    ASSERT_TRUE(sim.FailRequest(nt::LINE_TIMEOUT));
    session->Click(IDC_TIMEOUT_MAX);
    EXPECT_FALSE(ApplyEnabled());
    ASSERT_TRUE(sim.FailRequest(nt::WIDE_AREA));
    session->Click(IDC_AREA_BIG);
    EXPECT_FALSE(ApplyEnabled());
    // With 0 the next send succeeds, as the enabled Apply shows.
    ASSERT_TRUE(sim.FailRequest(0));
    session->Click(IDC_TIMEOUT_OFF);
    EXPECT_TRUE(ApplyEnabled());
    // Apply takes the mark away; a successful send brings it back.
    session->PressApply();
    ASSERT_TRUE(WaitFor([&] { return !ApplyEnabled(); }, 3000));
    session->Click(IDC_MODE_BROWSER);
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(BoxTexts().size(), 1u) << "message 7 once for all failed writes";
}

struct ListCase {
    const char *name;
    std::vector<BYTE> result;  // empty: the driver leaves the result unfilled
    std::vector<std::wstring> items;
};

TEST_F(IrPage, LightBarrierTestListsFaultyLinesAndReturnsToDynamicMode)
{
    std::vector<BYTE> full(765);
    std::vector<std::wstring> fullItems;
    for (int i = 0; i < 255; ++i) {
        // Driver order mixed: Y lines descending, X lines ascending, interleaved.
        bool x = i % 2 == 1;
        BYTE line = static_cast<BYTE>(x ? i / 2 : 254 - i / 2);
        full[3 * i] = x ? line : 0xFF;
        full[3 * i + 1] = x ? 0xFF : line;
        full[3 * i + 2] = 0;
    }
    // Pads each number to width 3 after "X:  ", giving the same width-5 field as the line list.
    for (int line = 0; line < 127; ++line)
        fullItems.push_back(L"X:  " + std::wstring(line < 10 ? L"  " : line < 100 ? L" " : L"") +
                            std::to_wstring(line));
    for (int line = 127; line <= 254; ++line)
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        fullItems.push_back(L"Y:  " + std::wstring(line < 100 ? L" " : std::wstring()) + std::to_wstring(line));
    // The page shows items sorted: "X before Y" comes from driver order Y:3, X:12.
    const ListCase cases[] = {
        {"unfilled", {}, {L"All lines O.K."}},
        {"entry 0 names no line", TestResult({{0xFF, 0xFF, 0}, {3, 0xFF, 0}}), {L"All lines O.K."}},
        {"X before Y", TestResult({{0xFF, 3, 0}, {12, 0xFF, 0}, {0, 0, 0}}), {L"X:   12", L"Y:    3"}},
        {"all 255 entries", full, fullItems},
    };
    ParameterValues values;
    values.touchMode = 12;
    WriteParameters(values);
    Open(kIr);
    // The result list uses the stock OEM fixed font.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(session->Control(IDC_TEST_RESULTS), WM_GETFONT, 0, 0)),
              GetStockObject(OEM_FIXED_FONT));
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty case's result makes the driver answer without filling the buffer.
        ASSERT_TRUE(sim.LeaveResultUnfilled(c.result.empty()));
        if (!c.result.empty()) {
            ASSERT_TRUE(sim.SetLineTestResult(c.result.data(), 765));
        }
        Forget();
        DWORD start = GetTickCount();
        session->Click(IDC_LINE_TEST);
        // The click returns only after the NT wait of about three seconds.
        EXPECT_GE(GetTickCount() - start, 2900u) << "the frame gets its three seconds";
        EXPECT_EQ(Sent(), (std::vector<Call>{kStartLine, kResult, kMode9}));
        EXPECT_EQ(ListItems(), c.items);
        // The first item is selected; the list drops down and takes focus only when a line is
        // faulty.
        EXPECT_EQ(ListSelection(), 0);
        bool faults = c.items[0] != L"All lines O.K.";
        EXPECT_EQ(ListDropped(), faults);
        if (faults) {
            EXPECT_TRUE(ListFocused());
        }
        // The drop-down is closed so the next case starts from a closed list.
        SendMessageW(session->Control(IDC_TEST_RESULTS), CB_SHOWDROPDOWN, FALSE, 0);
        // Mode 9 goes to the driver, but the page's choice stays static.
        EXPECT_TRUE(Checked(IDC_MODE_STATIC)) << "the page's touch-mode choice stays";
    }
    Close(false);
    std::vector<Call> atClose = Sent();
    ASSERT_EQ(atClose.size(), 5u);
    // Closing sends the page's touch mode 12 again, undoing the test's 9.
    EXPECT_EQ(atClose[3], Mode(12)) << "the sheet restores the page's touch mode";
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(IrPage, AnalogTestOnADoubleClickListsLinesWithPercentages)
{
    // Entry {9, 0xFF, 1} after the no-line entry is not listed. In the second case, {1, 1, 1} ends
    // the list, so {3, 0xFF, 1} is dropped; 254 gives 99%, 51 gives 20% and 0 gives 0%.
    const ListCase cases[] = {
        {"value 0xFF skipped, no-line entry ends", TestResult({{0xFF, 7, 255}, {5, 0xFF, 128}, {0xFF, 0xFF, 0}, {9, 0xFF, 1}}),
         {L"X:  5 ->  50%"}},
        {"sorted, both lines end", TestResult({{0xFF, 12, 255 - 1}, {200, 0xFF, 0}, {0xFF, 2, 51}, {1, 1, 1}, {3, 0xFF, 1}}),
         {L"X:200 ->   0%", L"Y:  2 ->  20%", L"Y: 12 ->  99%"}},
        {"unfilled", {}, {}},
    };
    Open(kIr);
    // A line-test result must not show up in the analog list.
    std::vector<BYTE> lineResult = TestResult({{44, 0xFF, 0}});
    ASSERT_TRUE(sim.SetLineTestResult(lineResult.data(), 765));
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim.LeaveResultUnfilled(c.result.empty()));
        if (!c.result.empty()) {
            ASSERT_TRUE(sim.SetAnalogTestResult(c.result.data(), 765));
        }
        Forget();
        session->Click(IDC_ANALOG_TEST);
        EXPECT_TRUE(Sent().empty()) << "a single click starts nothing";
        DoubleClick(IDC_ANALOG_TEST);
        EXPECT_EQ(Sent(), (std::vector<Call>{kStartAnalog, kResult, kMode9}));
        EXPECT_EQ(ListItems(), c.items);
        // Unlike the line test, the analog list drops down and takes focus even when it is empty.
        EXPECT_TRUE(ListDropped());
        EXPECT_TRUE(ListFocused());
        SendMessageW(session->Control(IDC_TEST_RESULTS), CB_SHOWDROPDOWN, FALSE, 0);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(IrPage, FailedStartsEndTheTestsWithOneMessageForTheSession)
{
    Open(kIr);
    // A filled list first, so each failed start can be seen to empty it.
    std::vector<BYTE> result = TestResult({{12, 0xFF, 0}});
    ASSERT_TRUE(sim.SetLineTestResult(result.data(), 765));
    session->Click(IDC_LINE_TEST);
    ASSERT_EQ(ListItems(), std::vector<std::wstring>{L"X:   12"});
    SendMessageW(session->Control(IDC_TEST_RESULTS), CB_SHOWDROPDOWN, FALSE, 0);

    const struct {
        DWORD failing;
        Call start;
    } starts[] = {{nt::LINE_TEST, kStartLine}, {nt::ANALOG_TEST, kStartAnalog}, {nt::LINE_TEST, kStartLine}};
    for (const auto &s : starts) {
        ASSERT_TRUE(sim.FailRequest(s.failing));
        Forget();
        if (s.failing == nt::LINE_TEST)
            session->Click(IDC_LINE_TEST);
        else
            DoubleClick(IDC_ANALOG_TEST);
        // A failed start sends nothing more, and the three failures show a single no-response box
        // in all.
        EXPECT_EQ(Sent(), std::vector<Call>{s.start}) << "no wait for a result, no read, no mode";
        EXPECT_TRUE(ListItems().empty());
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kNoResponseText});
}

TEST_F(IrPage, FailedResultReadIsSilentForTheLineTestAndMessage3ForTheAnalogTest)
{
    Open(kIr);
    Forget();
    ASSERT_TRUE(sim.FailRequest(nt::TEST_RESULT));
    session->Click(IDC_LINE_TEST);
    // The failed read's no-response box appears once; the line test adds nothing of its own.
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kNoResponseText}) << "the read's own message, once";
    DoubleClick(IDC_ANALOG_TEST);
    DoubleClick(IDC_ANALOG_TEST);
    // Each analog test with a failed read adds a timeout box, while the no-response box is not
    // repeated.
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{kNoResponseText, kTimeoutText, kTimeoutText}));
    EXPECT_TRUE(ListItems().empty());
    std::vector<Call> sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kMode9), 0) << "no mode 9 after a failed read";
}

TEST_F(IrPage, NoDriverShowsMessage2OnceForAllWrites)
{
    Open(kIr);
    // While opens are refused, the line test, the analog test and a timeout click together show
    // the no-driver box once.
    ASSERT_TRUE(sim.RefuseOpens(true));
    session->Click(IDC_LINE_TEST);
    DoubleClick(IDC_ANALOG_TEST);
    session->Click(IDC_TIMEOUT_MIN);
    ASSERT_TRUE(sim.RefuseOpens(false));
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kNoDriverText});
}

}  // namespace
