// The saver's settings in the registry of the test prefix: read, write, and
// the key that can be neither opened nor created (through the seam, as Wine
// cannot refuse a key).
#include <windows.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "saver_registry.h"
#include "settings_store.h"
#include "window_probe.h"

namespace {

// Deletes the settings key with all its values. The result is ignored, so a key that is already
// absent is not an error.
void DeleteSettingsKey() { RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath); }

// Reports any failure to open for reading as "absent", not only a missing key. The handle is
// closed at once, so the check leaves nothing open.
bool KeyExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void Store(const char *name, DWORD type, const std::string &bytes)
{
    HKEY key;
    // Creates the key if it is missing, so each case can start from a deleted key. A failed ASSERT
    // here leaves only Store, not the calling test.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kSettingsKeyPath, &key), ERROR_SUCCESS);
    // Writes the bytes exactly as given, embedded zeros included, so each case decides for itself
    // whether a terminating zero is present.
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE *>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Type and raw bytes of a stored value; type 0 when missing.
struct Raw { DWORD type = 0; std::string bytes; };
Raw Load(const char *name)
{
    Raw raw;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return raw;
    // A value larger than 4096 bytes makes the query fail, and Load then reports it like a missing
    // one (type 0).
    std::vector<char> data(4096);
    DWORD size = static_cast<DWORD>(data.size());
    // size goes in as the buffer length and comes back as the stored length, so raw.bytes keeps
    // any terminating zeros exactly as stored.
    if (RegQueryValueExA(key, name, nullptr, &raw.type, reinterpret_cast<BYTE *>(data.data()), &size) == ERROR_SUCCESS)
        raw.bytes.assign(data.data(), size);
    else
        raw.type = 0;
    RegCloseKey(key);
    return raw;
}

// Clearing the key before and after each test keeps values from the prefix or from an earlier test
// out of every read.
class SaverSettingsStore : public testing::Test {
protected:
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }
};

TEST_F(SaverSettingsStore, FirstRunCreatesAnEmptyKeyAndYieldsTheDefaults) {
    // Guards that SetUp really removed the key; otherwise the first-run path would not be taken.
    ASSERT_FALSE(KeyExists());
    SaverSettings s;  // all zero, times empty, as the static object before its first read
    ReadSettingsFromRegistry(s);
    EXPECT_TRUE(KeyExists());
    // The read is expected to create the key but store no value, so the defaults exist only in the
    // struct.
    EXPECT_EQ(SettingsValueCount(), 0u);
    EXPECT_EQ(s.m_bSwitchOff, 0);
    EXPECT_EQ(s.m_nSwitchOffMinutes, 20);
    EXPECT_EQ(s.m_bOnlyBetween, 0);
    EXPECT_EQ(s.m_strStartTime, "21:00:00");
    EXPECT_EQ(s.m_strEndTime, "06:00:00");
    EXPECT_EQ(s.m_bDisplayOff, 0);
    EXPECT_EQ(s.m_bActivationStops, 0);
    EXPECT_EQ(s.m_bMouseMoveStops, 0);
}

// One stored value of any type and bytes, and what the field reads as.
TEST_F(SaverSettingsStore, StoredValuesReadAsText) {
    // The labels below fix the limit: 255 characters plus the zero is 256 bytes and falls back to
    // the default, while 254 plus the zero (255 bytes) is read.
    const std::string long255(255, '1');  // 255 characters plus the zero: 256 bytes, too long
    // Each case sets exactly one of number and text; the other is nullptr, and that choice picks
    // the check at 122. Values are read as text whatever their type. REG_DWORD 1 starts with byte
    // 0x01 and reads as 0, while the bytes "1\0\0\0" read as 1. "4294967291" is 4294967296 - 5 and
    // saturates to INT_MAX.
    struct Case {
        const char *label, *name;
        DWORD type;
        std::string bytes;
        int32_t SaverSettings::*number;
        int32_t wantNumber;
        std::string SaverSettings::*text;
        std::string wantText;
    } cases[] = {
        {"7 switches on", "Dimlume", REG_SZ, std::string("7", 2), &SaverSettings::m_bSwitchOff, 7, nullptr, ""},
        {"15abc", "DimlumeTime", REG_SZ, std::string("15abc", 6), &SaverSettings::m_nSwitchOffMinutes, 15, nullptr, ""},
        {"letters", "DimlumeTime", REG_SZ, std::string("abc", 4), &SaverSettings::m_nSwitchOffMinutes, 0, nullptr, ""},
        {"blank -5", "DimlumeTime", REG_SZ, std::string(" -5", 4), &SaverSettings::m_nSwitchOffMinutes, -5, nullptr, ""},
        {"saturated", "DimlumeTime", REG_SZ, std::string("4294967291", 11), &SaverSettings::m_nSwitchOffMinutes,
         INT_MAX, nullptr, ""},
        {"REG_DWORD 1", "DimlumeBetween", REG_DWORD, std::string("\x01\0\0\0", 4), &SaverSettings::m_bOnlyBetween, 0,
         nullptr, ""},
        {"REG_DWORD 49 ('1')", "DimlumeDisplayOff", REG_DWORD, std::string("1\0\0\0", 4),
         &SaverSettings::m_bDisplayOff, 1, nullptr, ""},
        {"no terminating zero", "MouseMoveStopsSafer", REG_BINARY, std::string("12"),
         &SaverSettings::m_bMouseMoveStops, 12, nullptr, ""},
        {"empty", "ActivationStopsSafer", REG_SZ, std::string(), &SaverSettings::m_bActivationStops, 0, nullptr, ""},
        {"invalid time kept", "DimlumeStartTime", REG_SZ, std::string("25:61:99 x", 11), nullptr, 0,
         &SaverSettings::m_strStartTime, "25:61:99 x"},
        {"text up to the first zero", "DimlumeEndTime", REG_SZ, std::string("07:00:00\0junk", 14), nullptr, 0,
         &SaverSettings::m_strEndTime, "07:00:00"},
        {"256 bytes: default", "DimlumeEndTime", REG_SZ, long255 + '\0', nullptr, 0, &SaverSettings::m_strEndTime,
         "06:00:00"},
        {"255 bytes: read", "DimlumeStartTime", REG_SZ, std::string(254, '2') + '\0', nullptr, 0,
         &SaverSettings::m_strStartTime, std::string(254, '2')},
        {"255 bytes without a zero", "DimlumeStartTime", REG_BINARY, long255, nullptr, 0,
         &SaverSettings::m_strStartTime, long255},
    };
    for (const Case &c : cases) {
        // Deleting per case keeps earlier cases from leaking in, since two cases store DimlumeTime
        // and the fixture clears only around the whole test.
        DeleteSettingsKey();
        Store(c.name, c.type, c.bytes);
        SaverSettings s;
        ReadSettingsFromRegistry(s);
        if (c.number) {
            EXPECT_EQ(s.*c.number, c.wantNumber) << c.label;
        } else {
            EXPECT_EQ(s.*c.text, c.wantText) << c.label;
        }
        // The others keep their defaults.
        if (c.text != &SaverSettings::m_strEndTime) {
            // One text field and one number field outside the case keep their defaults, showing
            // that a single stored value leaves the rest alone.
            EXPECT_EQ(s.m_strEndTime, "06:00:00") << c.label;
        }
        if (c.number != &SaverSettings::m_nSwitchOffMinutes) {
            EXPECT_EQ(s.m_nSwitchOffMinutes, 20) << c.label;
        }
    }
}

TEST_F(SaverSettingsStore, WritesEightTextValuesUnsignedAndReadsThemBack) {
    SaverSettings s;
    s.m_bSwitchOff = 1;
    // -5 is written as its unsigned 32-bit text, 4294967291, as the table below expects.
    s.m_nSwitchOffMinutes = -5;
    s.m_bOnlyBetween = 0;
    s.m_strStartTime = "21:30:00";
    s.m_strEndTime = "not a time";
    s.m_bDisplayOff = 7;
    s.m_bActivationStops = 0;
    s.m_bMouseMoveStops = 1;
    WriteSettingsToRegistry(s);
    EXPECT_EQ(SettingsValueCount(), 8u);
    struct Case { const char *name; const char *text; } cases[] = {
        {"Dimlume", "1"}, {"DimlumeTime", "4294967291"}, {"DimlumeBetween", "0"},
        {"DimlumeStartTime", "21:30:00"}, {"DimlumeEndTime", "not a time"}, {"DimlumeDisplayOff", "7"},
        {"ActivationStopsSafer", "0"}, {"MouseMoveStopsSafer", "1"},
    };
    for (const Case &c : cases) {
        Raw raw = Load(c.name);
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ)) << c.name;
        // Every field is stored as REG_SZ text with exactly one terminating zero, numbers and
        // times alike.
        EXPECT_EQ(raw.bytes, std::string(c.text, strlen(c.text) + 1)) << c.name;  // one terminating zero
    }
    SaverSettings back;
    ReadSettingsFromRegistry(back);
    // 4294967291 read back saturates to INT_MAX, so a negative minute count does not survive a
    // write and a read.
    EXPECT_EQ(back.m_nSwitchOffMinutes, INT_MAX);  // -5 does not come back
    EXPECT_EQ(back.m_strEndTime, "not a time");
    EXPECT_EQ(back.m_bDisplayOff, 7);
    EXPECT_EQ(back.m_strStartTime, "21:30:00");
}

// Seam: the key can be neither opened nor created.
std::vector<std::string> g_complaints;
// Counts the create attempts, to prove the read tries creating exactly once after the open is
// refused.
int g_creates = 0;
// Same parameter list as RegOpenKeyExA, so the seam can take either the real call or this refusal.
LONG WINAPI RefuseOpen(HKEY, LPCSTR, DWORD, REGSAM, PHKEY) { return ERROR_ACCESS_DENIED; }
LONG WINAPI RefuseCreate(HKEY, LPCSTR, PHKEY) { ++g_creates; return ERROR_ACCESS_DENIED; }
// Collects complaint texts instead of showing a box, so the test can count them.
void RecordComplaint(const char *text) { g_complaints.push_back(text); }

TEST_F(SaverSettingsStore, UnopenableKeyComplainsOnceAndChangesNothing) {
    const SettingsKeyCalls refused = {RefuseOpen, RefuseCreate, RecordComplaint};
    g_complaints.clear();
    g_creates = 0;
    SaverSettings s;
    s.m_nSwitchOffMinutes = 3;
    s.m_strStartTime = "kept";
    // With both calls refused, the read gives up after one create and one complaint.
    ReadSettingsFromRegistry(s, refused);
    EXPECT_EQ(g_creates, 1);
    ASSERT_EQ(g_complaints.size(), 1u);
    EXPECT_EQ(g_complaints[0], "Create RegCreateKey failed!");
    EXPECT_EQ(s.m_nSwitchOffMinutes, 3);
    EXPECT_EQ(s.m_strStartTime, "kept");
    // No default is filled in on this path: the end time stays the empty string it was constructed
    // with, not "06:00:00".
    EXPECT_EQ(s.m_strEndTime, "");

    // A write through the same refusal complains again (two in all) and leaves no key behind.
    WriteSettingsToRegistry(s, refused);
    EXPECT_EQ(g_complaints.size(), 2u);
    EXPECT_FALSE(KeyExists());
}

TEST_F(SaverSettingsStore, KeyThatCannotBeOpenedIsCreated) {
    // The open fails but the real create works; the write falls back to creating the key and
    // raises no complaint.
    const SettingsKeyCalls openRefused = {RefuseOpen, RegCreateKeyA, RecordComplaint};
    g_complaints.clear();
    SaverSettings s;
    s.m_bMouseMoveStops = 1;
    WriteSettingsToRegistry(s, openRefused);
    EXPECT_TRUE(g_complaints.empty());
    EXPECT_EQ(Load("MouseMoveStopsSafer").bytes, std::string("1", 2));
}

TEST(SaverSettingsMessage, PlainBoxWithOkAndNoIcon) {
    // The failure box blocks until answered, so it runs on its own thread while this one finds it
    // within 10000 ms.
    std::thread shower([] { ShowSettingsKeyFailure(kSettingsKeyFailedText); });
    HWND box = WaitForMessageBox(GetCurrentProcessId(), 10000);
    ASSERT_NE(box, nullptr);
    MessageBoxSeen seen = ReadMessageBox(box);
    EXPECT_EQ(seen.text, L"Create RegCreateKey failed!");
    EXPECT_FALSE(seen.hasIcon);
    // The box must offer OK and nothing else; a Cancel button would mean a different button style.
    EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
    // Pressing OK lets ShowSettingsKeyFailure return, so the join below cannot hang.
    PressOk(box);
    shower.join();
}

}  // namespace
