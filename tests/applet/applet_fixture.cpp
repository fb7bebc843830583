/*
 * Saves the user's double-click registry values and the live double-click time and area before
 * each test, then sets known ones, writes default driver Parameters, resets the applet's admin
 * seam and message state and picks frame type 65. TearDown reverses this: live values go back
 * through SystemParametersInfoW, registry values are rewritten or deleted according to whether
 * they existed, the Parameters key is removed with its subkeys and the simulator is reset. The
 * remaining helpers read and write REG_DWORD values under the driver's Parameters key in
 * HKEY_LOCAL_MACHINE.
 */
#include "applet_fixture.h"
#include "driver_access.h"
#include "settings_store.h"

const char kParametersKeyPath[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters";

namespace {
const char kMouse[] = "Control Panel\\Mouse";

bool ReadMouse(const char *name, std::string *text)
{
    // The size passed is one byte short of the buffer, so the zero-filled last byte keeps the text
    // terminated even if the stored value carries no terminator.
    char buffer[64] = "";
    DWORD size = sizeof buffer - 1;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kMouse, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (ok)
        *text = buffer;
    return ok;
}
}  // namespace

void AppletTest::SetUp()
{
    ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable";
    // The has-flags tell TearDown whether to rewrite a value or delete it, so a value that was
    // missing stays missing.
    saved_.hasSpeed = ReadMouse("DoubleClickSpeed", &saved_.speed);
    saved_.hasWidth = ReadMouse("DoubleClickWidth", &saved_.width);
    saved_.hasHeight = ReadMouse("DoubleClickHeight", &saved_.height);
    saved_.time = GetDoubleClickTime();
    saved_.cx = GetSystemMetrics(SM_CXDOUBLECLK);
    saved_.cy = GetSystemMetrics(SM_CYDOUBLECLK);
    // These known values fix the slider starting points the tests expect: speed 500 gives position
    // 400 and width 4 gives area position 2.
    SetMouseValue("DoubleClickSpeed", "500");
    SetMouseValue("DoubleClickWidth", "4");
    WriteParameters(ParameterValues{});
    ResetDriverMessagesForTest();
    SetIsUserAdminForTest(nullptr);
    UseFrame(65);
}

void AppletTest::TearDown()
{
    // Registry writes alone do not change the running system, so the live double-click settings
    // are restored separately; flag 0 changes them without writing the user's profile.
    SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, saved_.time, nullptr, 0);
    SystemParametersInfoW(SPI_SETDOUBLECLKWIDTH, static_cast<UINT>(saved_.cx), nullptr, 0);
    SystemParametersInfoW(SPI_SETDOUBLECLKHEIGHT, static_cast<UINT>(saved_.cy), nullptr, 0);
    SetMouseValue("DoubleClickSpeed", saved_.hasSpeed ? saved_.speed.c_str() : nullptr);
    SetMouseValue("DoubleClickWidth", saved_.hasWidth ? saved_.width.c_str() : nullptr);
    SetMouseValue("DoubleClickHeight", saved_.hasHeight ? saved_.height.c_str() : nullptr);
    RemoveParameters();
    SetIsUserAdminForTest(nullptr);
    sim.Reset();
}

void AppletTest::UseFrame(BYTE touchType, WORD driverVersion, BYTE firmware)
{
    // An ASSERT inside this helper only returns from the helper, so a failure here does not stop
    // the calling test.
    ASSERT_TRUE(sim.UseFrame(touchType, driverVersion, firmware));
    ASSERT_TRUE(sim.ClearJournal());
}

void AppletTest::WriteParameters(const ParameterValues &values)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParametersKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // Each field of the struct is written as a 4-byte REG_DWORD; failures of single writes are not
    // checked.
    ForEachDriverValue(values, [&](const char *name, const DWORD &value) {
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof(DWORD));
    });
    RegCloseKey(key);
}

void AppletTest::RemoveParameters()
{
    // With its subkeys: the installation's "TouchTypes" or the calibration's
    // "ResistivType", left by another program's tests, would keep the key.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kParametersKeyPath);
}

long long AppletTest::ParameterValue(const char *name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0, size = sizeof value;
    LONG status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    // Returned as long long so that -1 can mean missing while a stored 0xFFFFFFFF still reads back
    // as 4294967295.
    return status == ERROR_SUCCESS ? static_cast<long long>(value) : -1;
}

void AppletTest::SetMouseValue(const char *name, const char *text)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kMouse, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The length counts the terminating zero, as REG_SZ expects.
    if (text)
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), static_cast<DWORD>(strlen(text) + 1));
    else
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}
