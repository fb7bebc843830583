// The configuration dialog in this process, run by the screen-saver library
// as Dimlume.scr runs it (empty command line), on a thread of its own. Built
// for an English and a German user (LC_ALL), and once more for an English
// user without version information (SAVER_NO_VERSION); each run leaves a
// screenshot in the build tree for a look by eye.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ScreenSaverDlg.h"
#include "dimlume_ids.h"
#include "process.h"
#include "saver_registry.h"
#include "screen_saver.h"
#include "screenshot.h"
#include "settings_store.h"
#include "window_probe.h"

namespace {

#ifdef SAVER_GERMAN
// The German build's expected user interface language; the defaults test asserts it first, so a
// rig started in another language fails there instead of comparing against the wrong table.
constexpr LANGID kLanguage = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
constexpr const wchar_t *kName = L"de";
// The caption from the dialog template, compared only in the SAVER_NO_VERSION build, where no
// version title replaces it.
constexpr const wchar_t *kCaption = L"Bildschrim- und Hintergrundbeleuchtungsschoner";
// Template height in dialog units; the defaults test maps the rectangle 230 by kHeight through
// MapDialogRect and compares it with the dialog's client area in pixels.
constexpr int kHeight = 184;
// Window texts of the dialog's children in z-order, which for a dialog follows the template; index
// 10 is the hardware note and index 14 the stop group, both used by
// HardwareNoteHasRoomForItsWholeText.
const std::vector<std::wstring> kTexts = {
    L"OK", L"Abbrechen", L"Backlight auschalten nach:", L"20", L"min.", L"nur zwischen:", L"und", L"Uhr", L"21:00", L"06:00",
    L"Alle Hintergrundbeleuchtungseinstellungen sind hardwareabhängig und funktionieren nicht mit jeder Hardware "
    L"uneingeschränkt!",
    L"Display ausschalten (Windows Power Managment)", L"Programmaktivität stoppet den Schoner",
    L"Mausbewegung stoppet dimmen", L"Backlight-Saver Stopp", L"Backlight-Saver Start"};
// Positions in dialog units (x, y, width, height), in template order.
const std::vector<RECT> kPlaces = {
    {121, 163, 50, 17}, {173, 163, 50, 17}, {15, 19, 97, 10}, {124, 18, 40, 14}, {168, 21, 43, 8},
    {15, 40, 62, 10},   {124, 42, 13, 8},   {183, 42, 18, 8}, {80, 39, 35, 13},  {142, 39, 36, 13},
    {9, 137, 216, 24},  {15, 61, 196, 10},  {15, 100, 193, 10}, {15, 116, 195, 10}, {5, 84, 211, 51},
    {5, 5, 211, 73}};
#else
// English counterpart of the settings above; the English and SAVER_NO_VERSION builds both use this
// branch.
constexpr LANGID kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr const wchar_t *kName = L"en";
constexpr const wchar_t *kCaption = L"Display and Backlight Saver";
// The English template is 190 units high, against 184 for the German one.
constexpr int kHeight = 190;
// The eighth control has no text in English, so its entry is empty while the German table has
// "Uhr" there.
const std::vector<std::wstring> kTexts = {
    L"OK", L"Cancel", L"Switch off Backlight after:", L"20", L"min.", L"only between:", L"and", L"", L"21:00", L"06:00",
    L"Backlight settings are hardware-dependend and are not available with all hardware configurations!",
    L"Switch off display (Windows Power Managment)", L"Application activation stops the saver",
    L"Mouse move stops dimming", L"Backlight-Saver Stop", L"Backlight-Saver Start"};
// Each RECT holds x, y, width and height rather than corners, so MapDialogRect scales all four as
// it does for a template entry.
const std::vector<RECT> kPlaces = {
    {121, 168, 50, 17}, {173, 168, 50, 17}, {14, 19, 97, 10}, {124, 18, 40, 14}, {168, 21, 14, 8},
    {14, 40, 62, 10},   {124, 42, 13, 8},   {183, 42, 18, 8}, {80, 39, 36, 13},  {142, 39, 36, 13},
    {12, 144, 216, 20}, {14, 60, 196, 10},  {14, 101, 193, 10}, {14, 115, 195, 10}, {5, 84, 211, 51},
    {5, 5, 211, 73}};
#endif

// A text longer than 511 characters comes back cut off; a failed read yields an empty string
// because the buffer starts zeroed.
std::wstring TextOf(HWND window)
{
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

// The dialog run by the library on its own thread; its result is the exit code.
class SaverDialog : public testing::Test {
protected:
    // Every test starts with no stored settings, so the dialog shows its defaults unless the test
    // stores values first.
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath); }
    void TearDown() override
    {
        // A test that failed before Close leaves the thread running; posting IDCANCEL returns at
        // once and lets the dialog end, so the join below does not hang.
        if (thread_.joinable()) {
            if (dialog_ && IsWindow(dialog_))
                PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
            // Destroying a joinable std::thread calls std::terminate, so the thread must be joined
            // here.
            thread_.join();
        }
        // Removes whatever the test stored so later tests and the user's own settings are not
        // affected.
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
    }

    // Runs ScreenSaverMain with an empty command line, as the saver program does for
    // configuration, then polls up to 10000 ms for a visible dialog in this process; returns
    // dialog_ as last probed, null if none was found.
    HWND Open()
    {
        // code_ is atomic because the dialog thread writes it and the test thread reads it after
        // the join.
        thread_ = std::thread([this] { code_ = ScreenSaverMain(GetModuleHandleW(nullptr), ""); });
        WaitFor([this] { return (dialog_ = DialogOf(GetCurrentProcessId())) != nullptr && IsWindowVisible(dialog_); },
                10000);
        return dialog_;
    }
    // The click goes to the button so the dialog's own handler ends it; code_ is read only after
    // the join, once ScreenSaverMain has returned.
    int Close(int button)
    {
        SendMessageW(Item(button), BM_CLICK, 0, 0);
        thread_.join();
        return code_;
    }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    // An indeterminate state counts as unchecked.
    bool Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    void Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }
    SYSTEMTIME Time(int id) const
    {
        SYSTEMTIME time = {};
        // If the picker holds no time, the structure stays zeroed.
        SendMessageW(Item(id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
        return time;
    }

    HWND dialog_ = nullptr;
    // Open assigns a new thread here; assigning to one still joinable terminates, so each Open
    // must be matched by a Close or the TearDown join.
    std::thread thread_;
    std::atomic<int> code_{0};
};

// String `id` of the string table in exactly `language`, or "<missing>".
std::wstring StringIn(LANGID language, UINT id)
{
    // String tables sit in blocks of 16 entries: block id / 16 + 1, entry id % 16; for id 1 that
    // is block 1, skipping one entry. FindResourceExA takes exactly the given language, with no
    // fallback.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), language);
    if (!found)
        return L"<missing>";
    const WCHAR *entry = static_cast<const WCHAR *>(LockResource(LoadResource(module, found)));
    for (UINT i = 0; i < id % 16; ++i)
        entry += 1 + *entry;  // each entry: its length, then its characters
    // Entries carry no terminator, so the string is built from the stored length.
    return std::wstring(entry + 1, *entry);
}

// What the system reads from every saver program: its name (string 1) and icon 100.
TEST(SaverResources, NameInBothLanguagesAndTheClassIcon) {
    // The German check uses SUBLANG_NEUTRAL, so the German block must be stored under that exact
    // language id; both read the same name.
    for (LANGID language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL)})
        EXPECT_EQ(StringIn(language, IDS_DESCRIPTION), L"VARNO Saver") << std::hex << language;
    EXPECT_NE(FindResourceA(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(ID_APP), RT_GROUP_ICON), nullptr);
}

TEST(SaverVersionTitle, MajorAndMinorOfTheFileVersionInTwoDigits) {
    struct Case { DWORD versionMS; const wchar_t *title; } cases[] = {
        {MAKELONG(25, 3), L"Backlight Saver Version 03.25"},  // 3.25.x.x
        {MAKELONG(5, 10), L"Backlight Saver Version 10.05"},
        {MAKELONG(0, 1), L"Backlight Saver Version 01.00"},
        {MAKELONG(123, 100), L"Backlight Saver Version 100.123"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SaverVersionTitle(c.versionMS), c.title);
}

TEST_F(SaverDialog, FreshSystemShowsDefaultsInTheUsersLanguage) {
    ASSERT_EQ(GetUserDefaultUILanguage(), kLanguage);  // without it the check says nothing
    ASSERT_NE(Open(), nullptr);
#ifdef SAVER_NO_VERSION
    // Without version information the template's caption stays.
    EXPECT_EQ(TextOf(dialog_), kCaption);
#else
    // The test program's own resources carry file version 3.25, and the library reads them through
    // GetModuleHandleW(nullptr).
    EXPECT_EQ(TextOf(dialog_), L"Backlight Saver Version 03.25");
#endif

    std::vector<std::wstring> texts;
    size_t index = 0;
    // index grows in the loop step, so it still counts children skipped by the continue below.
    for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++index) {
        texts.push_back(TextOf(child));
        // Children beyond kPlaces still have their texts compared; only their placement is not
        // checked.
        if (index >= kPlaces.size())
            continue;
        // x, y, width and height, each mapped from dialog units as the dialog manager does.
        RECT want = kPlaces[index], got;
        MapDialogRect(dialog_, &want);
        GetWindowRect(child, &got);
        // Converts the screen rectangle, taken as two POINTs, into dialog client coordinates, the
        // frame MapDialogRect gives.
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT *>(&got), 2);
        // Turned into x, y, width and height to match the form of kPlaces.
        RECT placed = {got.left, got.top, got.right - got.left, got.bottom - got.top};
        EXPECT_TRUE(EqualRect(&want, &placed)) << "control " << index << " at " << placed.left << "," << placed.top
                                               << " " << placed.right << "x" << placed.bottom << ", want "
                                               << want.left << "," << want.top << " " << want.right << "x"
                                               << want.bottom;
    }
    EXPECT_EQ(texts, kTexts);
    RECT units = {0, 0, 230, kHeight}, client;
    MapDialogRect(dialog_, &units);
    GetClientRect(dialog_, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    LONG_PTR exStyle = GetWindowLongPtrW(dialog_, GWL_EXSTYLE);
    // Both extended styles must be set at once.
    EXPECT_TRUE((exStyle & WS_EX_APPWINDOW) && (exStyle & WS_EX_TOOLWINDOW));

    // Defaults: nothing checked; only-between and display-off stay disabled until switch-off is
    // checked.
    struct State { int id; bool checked, enabled; } states[] = {
        {IDC_SWITCH_OFF, false, true},        {IDC_ONLY_BETWEEN, false, false},
        {IDC_DISPLAY_OFF, false, false},      {IDC_ACTIVATION_STOPS, false, true},
        {IDC_MOUSE_MOVE_STOPS, false, true},
    };
    for (const State &s : states) {
        EXPECT_EQ(Checked(s.id), s.checked) << s.id;
        EXPECT_EQ(Enabled(s.id), s.enabled) << s.id;
    }
    EXPECT_FALSE(Enabled(IDC_MINUTES));
    EXPECT_FALSE(Enabled(IDC_START_TIME));
    EXPECT_FALSE(Enabled(IDC_END_TIME));
    SYSTEMTIME start = Time(IDC_START_TIME), end = Time(IDC_END_TIME);
    EXPECT_EQ(start.wHour, 21);
    EXPECT_EQ(start.wMinute, 0);
    EXPECT_EQ(end.wHour, 6);
    EXPECT_EQ(end.wMinute, 0);
    EXPECT_EQ(TextOf(Item(IDC_START_TIME)), L"21:00");
    EXPECT_EQ(TextOf(Item(IDC_END_TIME)), L"06:00");

    // Reading made the key, and nothing is written until OK.
    EXPECT_EQ(SettingsValueCount(), 0u);
    // Gives the dialog time to paint before the screenshot.
    Sleep(500);
    std::wstring dir = BesideTest(L"..\\screenshots");
    // Failure when the folder already exists is ignored.
    CreateDirectoryW(dir.c_str(), nullptr);
    RECT area;
    ASSERT_TRUE(GetWindowRect(dialog_, &area));
#ifdef SAVER_NO_VERSION
    // Screenshots are named dimlume-plain, dimlume-en or dimlume-de, so the three builds do not
    // overwrite each other.
    const std::wstring shot = L"plain";
#else
    const std::wstring shot = kName;
#endif
    EXPECT_TRUE(SaveScreenBmp(dir + L"\\dimlume-" + shot + L".bmp", &area));

    EXPECT_EQ(Close(IDCANCEL), IDCANCEL);
    EXPECT_EQ(SettingsValueCount(), 0u);
}

// Minutes, only-between and display-off follow switch-off; the two pickers need switch-off and
// only-between both checked, and display-off has no effect on them.
TEST_F(SaverDialog, SwitchOffAndWindowChecksEnableTheirControls) {
    ASSERT_NE(Open(), nullptr);
    Click(IDC_SWITCH_OFF);
    EXPECT_TRUE(Enabled(IDC_MINUTES));
    EXPECT_TRUE(Enabled(IDC_ONLY_BETWEEN));
    EXPECT_TRUE(Enabled(IDC_DISPLAY_OFF));
    EXPECT_FALSE(Enabled(IDC_START_TIME));
    EXPECT_FALSE(Enabled(IDC_END_TIME));
    Click(IDC_ONLY_BETWEEN);
    EXPECT_TRUE(Enabled(IDC_START_TIME));
    EXPECT_TRUE(Enabled(IDC_END_TIME));
    Click(IDC_DISPLAY_OFF);
    Click(IDC_ONLY_BETWEEN);
    EXPECT_FALSE(Enabled(IDC_START_TIME));
    Click(IDC_ONLY_BETWEEN);
    EXPECT_TRUE(Enabled(IDC_END_TIME));

    // Unchecking switch-off disables all five dependants whatever their own boxes show.
    Click(IDC_SWITCH_OFF);
    for (int id : {IDC_MINUTES, IDC_ONLY_BETWEEN, IDC_START_TIME, IDC_END_TIME, IDC_DISPLAY_OFF})
        EXPECT_FALSE(Enabled(id)) << id;
    // The check marks stay as they were.
    EXPECT_TRUE(Checked(IDC_ONLY_BETWEEN));
    EXPECT_TRUE(Checked(IDC_DISPLAY_OFF));
    EXPECT_EQ(Close(IDCANCEL), IDCANCEL);
}

TEST_F(SaverDialog, StoredSettingsShownAndOkStoresAllEight) {
    // A stored 7 shows as checked and is written back as "1" on OK.
    StoreSettingText("Dimlume", "7");
    StoreSettingText("DimlumeTime", "45");
    StoreSettingText("DimlumeBetween", "1");
    // The seconds are held by the picker but dropped on saving: 21:30:45 is stored as 21:30:00.
    StoreSettingText("DimlumeStartTime", "21:30:45");
    StoreSettingText("DimlumeEndTime", "05:15:00");
    StoreSettingText("MouseMoveStopsSafer", "1");
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Checked(IDC_SWITCH_OFF));
    EXPECT_TRUE(Checked(IDC_ONLY_BETWEEN));
    EXPECT_TRUE(Checked(IDC_MOUSE_MOVE_STOPS));
    EXPECT_FALSE(Checked(IDC_DISPLAY_OFF));
    EXPECT_EQ(TextOf(Item(IDC_MINUTES)), L"45");
    EXPECT_TRUE(Enabled(IDC_MINUTES));
    EXPECT_TRUE(Enabled(IDC_DISPLAY_OFF));
    EXPECT_TRUE(Enabled(IDC_START_TIME));
    EXPECT_EQ(TextOf(Item(IDC_START_TIME)), L"21:30");
    EXPECT_EQ(Time(IDC_START_TIME).wSecond, 45);  // shown without, held with seconds

    // OK writes all eight values, including DimlumeDisplayOff and ActivationStopsSafer, which were
    // absent and are stored as "0".
    EXPECT_EQ(Close(IDOK), IDOK);
    struct Case { const char *name, *text; } cases[] = {
        {"Dimlume", "1"}, {"DimlumeTime", "45"}, {"DimlumeBetween", "1"}, {"DimlumeStartTime", "21:30:00"},
        {"DimlumeEndTime", "05:15:00"}, {"DimlumeDisplayOff", "0"}, {"ActivationStopsSafer", "0"},
        {"MouseMoveStopsSafer", "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoredSettingText(c.name), c.text) << c.name;
}

// 1009 and 1010 each shown from their own value and stored from their own
// box; a negative number of minutes shows in its unsigned form.
TEST_F(SaverDialog, DisplayOffAndActivationFromTheirOwnValues) {
    struct Case {
        const char *displayOff, *activation, *minutes;
        bool displayChecked, activationChecked;
        const wchar_t *shownMinutes;
    } cases[] = {
        {"2", "0", "-5", true, false, L"4294967291"},
        {"0", "9", "7", false, true, L"7"},
    };
    // SetUp runs once per test, so each case clears the key itself.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.displayOff + std::string("/") + c.activation);
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
        StoreSettingText("Dimlume", "1");
        StoreSettingText("DimlumeDisplayOff", c.displayOff);
        StoreSettingText("ActivationStopsSafer", c.activation);
        // "-5" shows as 4294967291, that is 2^32 - 5.
        StoreSettingText("DimlumeTime", c.minutes);
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(Checked(IDC_DISPLAY_OFF), c.displayChecked);
        EXPECT_EQ(Checked(IDC_ACTIVATION_STOPS), c.activationChecked);
        EXPECT_FALSE(Checked(IDC_MOUSE_MOVE_STOPS));
        EXPECT_EQ(TextOf(Item(IDC_MINUTES)), c.shownMinutes);
        EXPECT_EQ(Close(IDOK), IDOK);
        // Any nonzero value read is written back as "1": "2" and "9" both store "1".
        EXPECT_EQ(StoredSettingText("DimlumeDisplayOff"), c.displayChecked ? "1" : "0");
        EXPECT_EQ(StoredSettingText("ActivationStopsSafer"), c.activationChecked ? "1" : "0");
        EXPECT_EQ(StoredSettingText("MouseMoveStopsSafer"), "0");
        dialog_ = nullptr;
    }
}

// The hardware note shows every line of its text, between the stop group and the buttons.
TEST_F(SaverDialog, HardwareNoteHasRoomForItsWholeText) {
    ASSERT_NE(Open(), nullptr);
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    // The count must match kTexts so that indices 10 and 14 name the note and the stop group.
    ASSERT_EQ(children.size(), kTexts.size());
    HWND note = children[10], stopGroup = children[14];
    ASSERT_EQ(TextOf(note), kTexts[10]);

    // Measured as the static control draws it: word-wrapped in its client area with its font.
    RECT client, needed;
    GetClientRect(note, &client);
    needed = client;
    HDC dc = GetDC(note);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(note, WM_GETFONT, 0, 0)));
    // With DT_CALCRECT and DT_WORDBREAK the width is kept and bottom grows to hold every wrapped
    // line; a single word wider than the box widens right instead.
    DrawTextW(dc, kTexts[10].c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(note, dc);
    EXPECT_LE(needed.bottom, client.bottom) << "the text needs " << needed.bottom << " pixels, the note has "
                                            << client.bottom;
    EXPECT_LE(needed.right, client.right);

    RECT placed, group;
    GetWindowRect(note, &placed);
    GetWindowRect(stopGroup, &group);
    // Screen coordinates: the note starts below the group box and ends above both buttons.
    EXPECT_GE(placed.top, group.bottom);
    for (int button : {IDOK, IDCANCEL}) {
        RECT r;
        GetWindowRect(Item(button), &r);
        EXPECT_LE(placed.bottom, r.top) << button;
    }
    EXPECT_EQ(Close(IDCANCEL), IDCANCEL);
}

TEST_F(SaverDialog, MinutesFieldStoredAsItsLeadingNumber) {
    // "-3" is stored in unsigned form, 2^32 - 3; text without a leading number stores 0;
    // 99999999999 is stored as 2147483647.
    struct Case { const wchar_t *typed; const char *stored; } cases[] = {
        {L"5 abc", "5"}, {L"-3", "4294967293"}, {L"abc", "0"}, {L"99999999999", "2147483647"},
    };
    for (const Case &c : cases) {
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
        ASSERT_NE(Open(), nullptr);
        // Checking switch-off enables the minutes field and makes Dimlume store "1".
        Click(IDC_SWITCH_OFF);
        SetWindowTextW(Item(IDC_MINUTES), c.typed);
        EXPECT_EQ(Close(IDOK), IDOK);
        EXPECT_EQ(StoredSettingText("DimlumeTime"), c.stored);
        EXPECT_EQ(StoredSettingText("Dimlume"), "1");
        dialog_ = nullptr;
    }
}

TEST_F(SaverDialog, CancelStoresNothing) {
    StoreSettingText("Dimlume", "1");
    StoreSettingText("DimlumeTime", "7abc");
    StoreSettingText("DimlumeStartTime", "not a time");
    ASSERT_NE(Open(), nullptr);
    // A time that does not parse leaves the picker at its present time: now.
    SYSTEMTIME now, shown = Time(IDC_START_TIME);
    GetLocalTime(&now);
    EXPECT_LE(abs((now.wHour * 60 + now.wMinute) - (shown.wHour * 60 + shown.wMinute)), 1);
    Click(IDC_SWITCH_OFF);
    Click(IDC_ACTIVATION_STOPS);
    SetWindowTextW(Item(IDC_MINUTES), L"12");
    EXPECT_EQ(Close(IDCANCEL), IDCANCEL);
    // Exactly the three values stored before opening remain; opening and cancelling add none and
    // change none, even "7abc" and "not a time".
    EXPECT_EQ(SettingsValueCount(), 3u);
    EXPECT_EQ(StoredSettingText("Dimlume"), "1");
    EXPECT_EQ(StoredSettingText("DimlumeTime"), "7abc");
    EXPECT_EQ(StoredSettingText("DimlumeStartTime"), "not a time");
}

}  // namespace
