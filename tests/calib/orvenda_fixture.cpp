/*
 * Holds the fixture shared by the Orvenda tests: the exact German message texts, registry helpers
 * that read and write a CalibRecord as six DWORD values under HKEY_LOCAL_MACHINE, and a Wine
 * per-program version switch. OrvendaTest starts Orvenda.exe as a child, finds its window, and
 * drives it by posting mouse and key messages. It judges progress by counting the calls in Sent().
 * SetUp clears both record keys and the version override, and TearDown kills the child, so each
 * test starts from no stored record.
 */
#include "orvenda_fixture.h"

const wchar_t kCaption[] = L"Varno Orvenda: Ein Fehler ist aufgetreten!";
const wchar_t kTextSecond[] = L"Es kann nur eine Instanz dieses Programms gestartet werden!";
// The literal is split after each \x00fc because a following hex letter such as the f of "fen"
// would otherwise be read as part of the escape.
const wchar_t kTextRegistry[] =
    L"Fehler beim Eintragen von Werten in die Registiry!\nPr\x00fc"
    L"fen Sie die Treiberinstallation !";
const wchar_t kTextPlatform[] =
    L"Falsche Windows-Version festgestellt !\nOrvenda ist nur unter 32-Bit Windows 9x/NT lauff\x00e4hig !";
const wchar_t kTextNoPellux[] =
    L"Die Pellux.DLL konnte nicht gefunden werden !\nPr\x00fc"
    L"fen Sie den Programm-Pfad !";
const wchar_t kTextDriver[] =
    L"Der Treiber hat die Kalibrierwerte nicht \x00fc"
    L"bernommen!\nPr\x00fc"
    L"fen Sie die Treiberinstallation !";
const wchar_t kTextNoRights[] =
    L"F\x00fcr die Kalibrierung sind Administratorrechte n\x00f6tig!\nMelden Sie sich als Administrator an !";
const wchar_t kTextInstruction[] =
    L"Ber\x00fchren Sie nacheinander die Mitte jedes Kreises. Esc oder 2 Minuten ohne Ber\x00fchrung lassen die "
    L"alte Kalibrierung in Kraft.";
const wchar_t kTextInaccurate[] = L"Eine Ber\x00fchrung war ungenau. Bitte beginnen Sie erneut beim ersten Kreis.";
const wchar_t kTextCountdown[] =
    L"R\x00fc"
    L"ckkehr zur vorherigen Kalibrierung in %u Sek. Zum Beibehalten die T\x00fcr ber\x00fchren.";

namespace {

// Registry value names, in the same order as the fields Field returns, so index i names and
// addresses the same value.
const char *const kNames[] = {"LeftMarginX", "LeftMarginY", "RightMarginX",
                              "RightMarginY", "ActivAreaX",  "ActivAreaY"};

// i must be 0 to 5; the local array is rebuilt on each call, and the returned pointer points into
// r.
uint32_t *Field(CalibRecord &r, int i)
{
    uint32_t *fields[] = {&r.leftMarginX,  &r.leftMarginY, &r.rightMarginX,
                          &r.rightMarginY, &r.activAreaX,  &r.activAreaY};
    return fields[i];
}

}  // namespace

std::ostream &operator<<(std::ostream &os, const CalibRecord &r)
{
    return os << "{" << r.leftMarginX << ", " << r.leftMarginY << ", " << r.rightMarginX << ", " << r.rightMarginY
              << ", " << r.activAreaX << ", " << r.activAreaY << "}";
}

std::vector<unsigned> OffsetsOf(const CalibRecord &r)
{
    return {r.leftMarginX, r.leftMarginY, r.rightMarginX, r.rightMarginY};
}

// Stops at the first value that is missing, is not REG_DWORD, or is not 4 bytes, and then returns
// false. Fields read before it keep their values, and the failing field gets whatever value holds,
// 0 unless the query filled it.
bool ReadRecord(const char *path, CalibRecord &record)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
        DWORD type = 0, value = 0, size = sizeof value;
        ok = RegQueryValueExA(key, kNames[i], nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) ==
                 ERROR_SUCCESS &&
             type == REG_DWORD && size == 4;
        *Field(record, i) = value;
    }
    RegCloseKey(key);
    return ok;
}

// Creates the key if it is missing. The copy exists because Field needs a non-const record. A
// failed write stops the loop, and values already written stay.
bool WriteRecord(const char *path, const CalibRecord &record)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    CalibRecord copy = record;
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i)
        ok = RegSetValueExA(key, kNames[i], 0, REG_DWORD, reinterpret_cast<const BYTE *>(Field(copy, i)), 4) ==
             ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// A null version deletes the override, and a key that is already gone counts as success. The
// REG_SZ size includes the terminating null, e.g. L"win98" is 6 wide characters, so 12 bytes.
bool SetOrvendaVersion(const wchar_t *version)
{
    const wchar_t path[] = L"Software\\Wine\\AppDefaults\\Orvenda.exe";
    if (!version) {
        LONG r = RegDeleteTreeW(HKEY_CURRENT_USER, path);
        return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
    }
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE *>(version),
                             static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// The ASSERTs return at once, so the box checks run only for a finished run with exactly one box.
void ExpectOneErrorBox(const RunResult &run, DWORD exitCode, const wchar_t *text)
{
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, exitCode);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, kCaption);
    EXPECT_EQ(run.boxes[0].text, text);
    EXPECT_TRUE(run.boxes[0].hasIcon);
}

// Both record keys are deleted, so a test that wants a stored record must write one after SetUp.
void OrvendaTest::SetUp()
{
    ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable";
    ASSERT_TRUE(sim.UseFrame(kResistive, 0x0325));
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kNtKey);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, k9xKey);
    ASSERT_TRUE(SetOrvendaVersion(nullptr));
}

void OrvendaTest::TearDown()
{
    child.Kill();
    SetOrvendaVersion(nullptr);
}

// The path is quoted so that a directory with spaces still forms one argument.
std::wstring OrvendaTest::CommandLine(const std::wstring &arguments)
{
    const std::wstring program = L"\"" + BesideTest(L"Orvenda.exe") + L"\"";
    return arguments.empty() ? program : program + L" " + arguments;
}

void OrvendaTest::Start(const std::wstring &arguments)
{
    ASSERT_TRUE(child.Start(CommandLine(arguments)));
    window = WaitForWindow(child.pid(), L"Orvenda", 15000);
    ASSERT_NE(window, nullptr) << "no Orvenda window";
}

void OrvendaTest::UseStoredRecord(const CalibRecord &record)
{
    ASSERT_TRUE(WriteRecord(kNtKey, record));
    ASSERT_TRUE(sim.SetResistiveOffsets(record.leftMarginX, record.leftMarginY, record.rightMarginX,
                                        record.rightMarginY));
}

// Both messages are posted, so this returns before the program handles the touch.
void OrvendaTest::Touch(int x, int y)
{
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void OrvendaTest::Key(WPARAM vk)
{
    PostMessageW(window, WM_KEYDOWN, vk, 1);
}

size_t OrvendaTest::Count(DWORD code)
{
    size_t n = 0;
    for (const Call &c : Sent())
        n += c.code == code;
    return n;
}

// Waits until at least n calls, then demands exactly n. With n = 2 and a third buzzer call already
// logged, it returns false.
bool OrvendaTest::WaitForCount(DWORD code, size_t n, DWORD limitMs)
{
    return WaitFor([&] { return Count(code) >= n; }, limitMs) && Count(code) == n;
}

void OrvendaTest::WaitForFirstTarget()
{
    // The program takes its first message, whatever it is, as the start of
    // T1's animation: a touch must not be that message. The first ring drawn
    // around T1 (radius 16) shows that the animation runs, on a white screen
    // where the door's grey frame is not: until the window shows, the screen
    // may still hold the last run's test screen (its rings and door) or the
    // black of the root window.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const ScreenPoint t1 = TargetCentre(0, cx, cy);
    // A point 45 pixels left of the exit button's centre lies on the door's frame, which must read
    // white before the window counts as shown.
    const ScreenPoint doorFrame = {ExitButtonCentre(cx, cy).x - 45, ExitButtonCentre(cx, cy).y};
    ASSERT_TRUE(WaitFor(
        [&] {
            HDC screen = GetDC(nullptr);
            const COLORREF ring = GetPixel(screen, t1.x, t1.y - 16);
            const COLORREF frame = GetPixel(screen, doorFrame.x, doorFrame.y);
            ReleaseDC(nullptr, screen);
            return ring == RGB(0, 0, 0) && frame == RGB(255, 255, 255);
        },
        5000))
        << "T1 not animated";
}

// T4 is only pressed, not lifted, so the caller chooses when the lift that computes the result
// arrives. Each target must add exactly one buzzer call before the next touch.
void OrvendaTest::TouchAllTargets(const ScreenPoint points[4], DWORD buzzerCode)
{
    ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
    for (int t = 0; t < 4; ++t) {
        if (t < 3) {
            Touch(points[t].x, points[t].y);
        } else {
            PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(points[t].x, points[t].y));
        }
        ASSERT_TRUE(WaitForCount(buzzerCode, t + 1)) << "T" << t + 1 << " not taken";
    }
}

// On timeout it returns kStillRunning, so an exit code with that value cannot be told from a run
// still going.
DWORD OrvendaTest::WaitForEnd(DWORD limitMs)
{
    DWORD code = kStillRunning;
    if (!child.Wait(limitMs, &code))
        return kStillRunning;
    return code;
}
