// The applet's arithmetic and texts, without windows.
#include <gtest/gtest.h>

#include "applet_state.h"
#include "driver_access.h"
#include "resources.h"
#include "settings_logic.h"
#include "settings_store.h"

namespace {

TEST(AppletTexts, FirmwareVersionTypeNamesAndDriverVersion)
{
    // With a zero high nibble the low nibble comes before the dot and nothing after (0x05 gives
    // "5."); otherwise high and low nibble are printed as lower-case hex around the dot (0xAB
    // gives "a.b").
    const struct {
        BYTE firmware;
        const wchar_t *text;
    } firmware[] = {{0x21, L"2.1"}, {0x05, L"5."}, {0x00, L"0."}, {0xAB, L"a.b"}, {0x10, L"1.0"}};
    for (const auto &c : firmware)
        EXPECT_EQ(MakeFirmwareVersionText(c.firmware), c.text) << int(c.firmware);

    // Types 1 to 15 and 255 are resistive, named sizes are infrared, and 0, 16, 17 and 254 get
    // only a "#0x" hex name and no extra page, unlike the library's IsInfraredType, which counts
    // 16 and 254 as infrared.
    const struct {
        BYTE type;
        const wchar_t *name;
        TypePage page;
    } types[] = {
        {1, L"Resistiv", TypePage::Resistive},    {15, L"Resistiv", TypePage::Resistive},
        {255, L"Resistiv", TypePage::Resistive},  {0, L"#0x0", TypePage::None},
        {16, L"#0x10", TypePage::None},           {17, L"#0x11", TypePage::None},
        {18, L"12h-Type", TypePage::Infrared},    {65, L"10.4\"", TypePage::Infrared},
        {71, L"12.1\"", TypePage::Infrared},      {88, L"15\"", TypePage::Infrared},
        {114, L"19\"", TypePage::Infrared},       {117, L"7.5\"", TypePage::Infrared},
        {131, L"8.4\"", TypePage::Infrared},      {132, L"8.4\"", TypePage::Infrared},
        {254, L"#0xfe", TypePage::None},
    };
    for (const auto &c : types) {
        EXPECT_EQ(TouchTypeNameOf(c.type), c.name) << int(c.type);
        EXPECT_EQ(TypePageOf(c.type), c.page) << int(c.type);
    }

    // The two bytes are printed as two hex digits each: 0x0110 gives "01.10", and the ".1 Spezial"
    // tail is fixed.
    EXPECT_EQ(DriverVersionText(0x0110), L"01.10.1 Spezial");
    EXPECT_EQ(DriverVersionText(0x0203), L"02.03.1 Spezial");
    EXPECT_EQ(DriverVersionText(0), L"00.00.1 Spezial");
}

// A readable speed s maps to 900 - s without clamping (500 gives 400, 1000 gives -100), while "0",
// an empty text or non-digits give -1, which the sheet shows as a disabled slider.
TEST(AppletSettings, RegistryValuesToPageValues)
{
    const struct {
        const char *speed;
        int value;
    } speeds[] = {{"500", 400}, {"0", -1}, {"1000", -100}, {"900", 0}, {"100", 800}, {"", -1}, {"abc", -1}};
    for (const auto &c : speeds)
        EXPECT_EQ(DoubleClickValueFrom(c.speed), c.value) << c.speed;
    const struct {
        BYTE stored, used;
    } intensities[] = {{0, 32}, {32, 32}, {63, 32}, {64, 64}, {65, 64}, {255, 64}};
    for (const auto &c : intensities)
        EXPECT_EQ(IntensityFrom(c.stored), c.used) << int(c.stored);
    // The inverse of the speed mapping: a slider position p means a double-click time of 900 - p
    // milliseconds.
    EXPECT_EQ(DoubleClickTimeOf(0), 900);
    EXPECT_EQ(DoubleClickTimeOf(800), 100);
}

TEST(AppletSettings, TestSquareIsCentred)
{
    // Centring uses integer halves: (88 - 20) / 2 = 34 and (107 - 20) / 2 = 43, the odd remainder
    // going below and right.
    RECT item = {0, 0, 88, 107};
    RECT square = TestSquare(item, 20);
    EXPECT_EQ(square.left, 34);
    EXPECT_EQ(square.top, 43);
    EXPECT_EQ(square.right - square.left, 20);
    EXPECT_EQ(square.bottom - square.top, 20);
    RECT odd = TestSquare(RECT{10, 10, 21, 21}, 5);  // 11 wide: 10 + 5 - 2
    EXPECT_EQ(odd.left, 13);
    EXPECT_EQ(odd.top, 13);
}

TEST(AppletTestWait, EndsByElapsedTicksAcrossAnyBoundary)
{
    // The wait ends at 3000 elapsed ticks: 3999 - 1000 = 2999 is not over, 4000 - 1000 = 3000 is.
    EXPECT_FALSE(TestWaitOver(1000, 3999));
    EXPECT_TRUE(TestWaitOver(1000, 4000));
    EXPECT_FALSE(TestWaitOver(0xFFFFF000u, 0xFFFFF000u + 2999));
    // The unsigned subtraction still yields the true elapsed time when the tick count wraps past
    // zero.
    EXPECT_TRUE(TestWaitOver(0xFFFFF000u, 0x00000BB8u));  // across the tick wrap: 4096 + 3000 ms
    // With the simulated frame never answering, the wait gives up with 1 after the full 3 s; the
    // 10 ms slack allows for tick granularity.
    DWORD start = GetTickCount();
    EXPECT_EQ(WaitForTestResult(), 1);
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 2990u);
    EXPECT_LT(elapsed, 4000u);
}

TEST(AppletAdmin, CheckTokenMembershipAndTheSeam)
{
    // Wine runs every program as an administrator.
    EXPECT_TRUE(IsUserAdmin());
    // The seam replaces the membership check, and nullptr brings back the real one.
    SetIsUserAdminForTest([] { return false; });
    EXPECT_FALSE(IsUserAdmin());
    SetIsUserAdminForTest(nullptr);
    EXPECT_TRUE(IsUserAdmin());
}

TEST(AppletStrings, BothLanguagesHoldTheTenMessages)
{
    const struct {
        UINT id;
        const wchar_t *english, *german;
    } strings[] = {
        {1, L"Wrong Windows version detected !\nTouch-Applet is only usable unter 32-bit Windows !",
         L"Falsche Windows-Version erkannt!\nDas Touch-Applet unterstützt nur 32-Bit Windows!"},
        {2, L"Connection to the touchdriver not established !\nCheck, if driver is working correct !",
         L"Keine Verbindung zum Touchtreiber möglich!\nPrüfen Sie Einstellung und Kabelverbindung!"},
        {3, L"Timeout reached for answer from touchframe!",
         L"Der Timeout für die Rückmeldung beim\nLichtschrankentest wurde überschritten !"},
        {4, L"TOUCH", L"TOUCH"},
        {5, L"A touch frame was found. Please start the Touch Configuration Program again.",
         L"Ein Touchrahmen wurde gefunden. Bitte starten Sie das Touch Konfigurations Programm erneut"},
        {6, L"An older version of the touchdriver is installed,\nwhich does NOT SUPPORT ALL FUNCTIONS !",
         L"Sie verwenden eine ältere Version des Touchtreibers,\ndie NICHT ALLE FUNKTIONEN UNTERSTÜTZT !"},
        {7, L"No response from touchframe !\n Check cable-connection to the touchframe.",
         L"Touchrahmen liefert keine Werte zurück !\nPrüfen Sie die Verbindung zum Touchrahmen !"},
        {8, L"No calibration possible!\nProgramm not found!\nCheck your installation.",
         L"Kalibrierung nicht möglich!\n Programm nicht gefunden.\nÜberprüfen Sie die Installation."},
        {9, L"This function is only supported with resistiv touchframes! IR-Touchtypes do not need a calibration!",
         L"Diese Funktion wird nur bei resistivem Touch unterstützt! IR-Touchrahmen benötigen keine Kalibrierung!"},
        {10, L"No Touch frame was found. Check the connection to the touch frame.",
         L"Es wurde kein Touchrahmen gefunden. Überprüfen Sie die Verbindung zum Touchrahmen."},
    };
    // All ten ids are looked up in both languages and compared exactly.
    HMODULE self = GetModuleHandleW(nullptr);  // the applet's resources are linked into this test
    for (const auto &s : strings) {
        EXPECT_EQ(LoadStringIn(self, s.id, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), s.english) << s.id;
        EXPECT_EQ(LoadStringIn(self, s.id, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)), s.german) << s.id;
    }
}

}  // namespace
