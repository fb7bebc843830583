// Installing, updating and removing the drivers through the entry points,
// with small setup information files for the simulated drivers. Wine really
// stages the package, creates the bus device and installs drivers on devices;
// the recorders note the calls and can make the update or a removal fail.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>
#include <newdev.h>
#include "devices.h"
#include "install.h"
#include "log.h"
#include "recorders.h"
#include "setup_rig.h"
#include "stavel.h"

namespace {

// Setup information for a device with no function driver of its own
// (null service), enough for Wine to install it on a device.
std::string InfText(const char *hardwareId, const char *description)
{
    std::string models = std::string("%Device%=Install,") + hardwareId + "\r\n";
    return std::string("[Version]\r\n"
                       "Signature=\"$Windows NT$\"\r\n"
                       "Class=System\r\n"
                       "ClassGuid={4D36E97D-E325-11CE-BFC1-08002BE10318}\r\n"
                       "Provider=%Maker%\r\n"
                       "DriverVer=01/01/2024,1.0.0.0\r\n"
                       "[Manufacturer]\r\n"
                       "%Maker%=Models,NTamd64,NTx86\r\n"
                       "[Models]\r\n") +
           models + "[Models.NTamd64]\r\n" + models + "[Models.NTx86]\r\n" + models +
           "[Install]\r\n"
           "[Install.Services]\r\n"
           "AddService=,2\r\n"
           "[Strings]\r\n"
           "Maker=\"Test maker\"\r\n"
           "Device=\"" +
           description + "\"\r\n";
}

const char kTouchTypes[] = "SYSTEM\\CurrentControlSet\\Services\\Zarvix\\Parameters\\TouchTypes";
const char kTouchId[] = "Dravon\\Touch";
const char kBusId[] = "root\\Olbrec";

std::string WindowsPath(const char *relative)
{
    // Windows folder plus a relative path; the buffer is MAX_PATH bytes, which the usual Windows
    // directory fits.
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\" + relative;
}
// Where the driver binaries live, so the tests can plant old files there and later check whether
// the entry points deleted them.
std::string DriverFile(const char *name) { return WindowsPath("system32\\drivers\\") + name; }
bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What Wine copies into its inf folder for our files, left by staging and updates.
void RemoveStagedCopies()
{
    // Both the setup information files and their precompiled companions are removed, so a staged
    // copy from one test cannot change what the next one finds.
    for (const char *name : {"zarvix.inf", "zarvix.pnf", "olbrec.inf", "olbrec.pnf"})
        DeleteFileA(WindowsPath((std::string("inf\\") + name).c_str()).c_str());
}

using Entry = void(CALLBACK *)(HWND, HINSTANCE, LPSTR, int);

// The entry points take a writable LPSTR, so the text is first copied into a local string and its
// buffer is passed; an empty string still hands over a valid pointer to a terminator.
void Call(Entry entry, const std::string &commandLine, HWND window = nullptr)
{
    std::string line = commandLine;
    entry(window, nullptr, &line[0], SW_SHOW);
}

// Each test starts with no simulated devices, no staged copies, no TouchTypes key, fresh setup
// information files and old driver files, and with the recorders routed in front of the real
// install and device calls.
class InstallTest : public ::testing::Test {
protected:
    // Scratch folder holding the two setup information files; the entry points are expected to
    // read them from here, since the recorded paths equal dir->File(...).
    std::unique_ptr<ScratchDir> dir;

    void SetUp() override
    {
        // Leftovers from an earlier run are cleared before anything is written, so device counts
        // and staged copies start at zero.
        RemoveTestDevices();
        RemoveStagedCopies();
        DeleteTree(kTouchTypes);
        dir = std::make_unique<ScratchDir>();
        // The touch and bus files differ only in hardware id and description, which lets
        // DeviceDescription tell which file Wine installed on a device.
        ASSERT_TRUE(WriteFileText(dir->File("zarvix.inf"), InfText(kTouchId, "Simulated touch")));
        ASSERT_TRUE(WriteFileText(dir->File("olbrec.inf"), InfText(kBusId, "Simulated bus")));
        // Old driver files, which a fresh installation deletes.
        ASSERT_TRUE(WriteFileText(DriverFile("zarvix.sys"), "old touch driver"));
        ASSERT_TRUE(WriteFileText(DriverFile("olbrec.sys"), "old bus driver"));
        // A fixed clock makes the log go to one known file name, so LogEntries reads only this
        // test's lines.
        SetLogClock(FixedClock);
        // Fresh recorder logs also clear failUpdate, failRemove, restartFor and flagsAfterRemove,
        // so no failure carries over from another test.
        g_install = InstallLog();
        g_devices = DeviceLog();
        // From here on every install and device call goes through the recorders, which note it and
        // then let Wine do the real work unless told to fail.
        SetInstallApi(&kRecordingInstall);
        SetDeviceApi(&kRecordingDevices);
    }
    void TearDown() override
    {
        // The real calls are restored first, so a later test that loads the shipped library sees
        // no recorders.
        SetInstallApi(nullptr);
        SetDeviceApi(nullptr);
        SetLogClock(nullptr);
        RemoveTestDevices();
        // Each path Wine staged the package to during the test is deleted, along with the copies
        // in the inf folder.
        for (const std::string &staged : g_install.staged)
            DeleteFileA(staged.c_str());
        RemoveStagedCopies();
        DeleteFileA(DriverFile("zarvix.sys").c_str());
        DeleteFileA(DriverFile("olbrec.sys").c_str());
        dir.reset();
    }

    // Creates a System-class device carrying the given hardware ids in order; an empty instance id
    // means creation failed, which is reported without stopping the test.
    std::string AddDevice(const std::vector<std::string> &ids)
    {
        std::string instance = MakeDevice(kSystemGuid, "System", ids);
        EXPECT_FALSE(instance.empty());
        return instance;
    }
    // The calls of one kind, as "what text path flags".
    std::vector<std::string> Calls()
    {
        // The copy call has an empty text field, which is why the expected strings below hold two
        // spaces in a row.
        std::vector<std::string> calls;
        for (const InstallCall &c : g_install.calls)
            calls.push_back(c.what + " " + c.text + " " + c.path + " " + std::to_string(c.flags));
        return calls;
    }
    // Only the class installer functions, in call order, for tests that care which steps ran but
    // not on which device.
    std::vector<DI_FUNCTION> InstallerCalls()
    {
        std::vector<DI_FUNCTION> calls;
        for (const DeviceCall &c : g_devices.calls)
            calls.push_back(c.function);
        return calls;
    }
    // Where no record was written the tests compare the result with an empty vector.
    std::vector<BYTE> Type1()
    {
        std::vector<BYTE> record;
        ReadBinary(kTouchTypes, "Type1", &record);
        return record;
    }
};

// Expected Type1 records for old touch types 14, 15 and 16, byte for byte the same as the records
// the unit tests check.
const std::vector<BYTE> kRecord14 = {0x12, 0x8D, 0x69, 0x0A, 0x0C, 0x97, 0x75, 0xA1, 0x81, 0x00};
const std::vector<BYTE> kRecord15 = {0x12, 0x97, 0x71, 0x05, 0x08, 0x9C, 0x79, 0xA1, 0x81, 0x00};
const std::vector<BYTE> kRecord16 = {0x12, 0x9D, 0x7D, 0x02, 0x02, 0x9F, 0x7F, 0xA1, 0x81, 0x00};

TEST_F(InstallTest, FreshSystemStagesTouchPackageAndCreatesBusDevice)
{
    // No bus or touch device exists yet, so the touch package has to be staged and the bus device
    // created.
    Call(InstallOrUpdateDriver, "-ot15");

    // Touch package first, then the bus device; the new device gets no window.
    std::string zinf = dir->File("zarvix.inf"), oinf = dir->File("olbrec.inf");
    // Four calls in this order: delete the old touch driver, stage the touch package, delete the
    // old bus driver, install the bus driver on the new device.
    ASSERT_EQ(g_install.calls.size(), 4u);
    EXPECT_EQ(g_install.calls[0].what, "delete");
    // Compared without case, since the path the entry point builds may differ in case from the one
    // built here.
    EXPECT_EQ(_stricmp(g_install.calls[0].text.c_str(), DriverFile("zarvix.sys").c_str()), 0)
        << g_install.calls[0].text;
    EXPECT_EQ(Calls()[1], "copy " + zinf + "  " + std::to_string(SPOST_PATH));
    EXPECT_EQ(g_install.calls[2].what, "delete");
    EXPECT_EQ(_stricmp(g_install.calls[2].text.c_str(), DriverFile("olbrec.sys").c_str()), 0)
        << g_install.calls[2].text;
    // The driver goes onto the new bus device with the force flag; an existing bus device is
    // updated with flags 0 instead.
    EXPECT_EQ(Calls()[3], "update root\\Olbrec " + oinf + " " + std::to_string(INSTALLFLAG_FORCE));
    EXPECT_EQ(g_install.calls[3].window, nullptr);
    // Only the registration of the new device; no removal follows, because the update succeeded.
    EXPECT_EQ(InstallerCalls(), std::vector<DI_FUNCTION>{DIF_REGISTERDEVICE});

    // What Wine did: old files gone, package staged, one bus device with its driver.
    EXPECT_FALSE(Exists(DriverFile("zarvix.sys")));
    EXPECT_FALSE(Exists(DriverFile("olbrec.sys")));
    ASSERT_EQ(g_install.staged.size(), 1u);
    EXPECT_EQ(ReadFileText(g_install.staged[0]), InfText(kTouchId, "Simulated touch"));
    std::vector<std::string> bus = DevicesWithId(kBusId);
    ASSERT_EQ(bus.size(), 1u);
    // The device now carrying the bus id is the very one the class installer registered.
    EXPECT_EQ(bus[0], g_devices.calls[0].instance);
    EXPECT_EQ(DeviceDescription(bus[0]), "Simulated bus");
    EXPECT_TRUE(DevicesWithId(kTouchId).empty());
    EXPECT_EQ(Type1(), kRecord15);

    // Each step is logged on its own line, and the last line reports that no call asked for a
    // restart.
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                                "TRACE: InstallOrUpdateDriver: Start",
                                "TRACE: InstallOrUpdateDriver: WriteOldTouchTypeParams succeded.",
                                "TRACE: InstallOrUpdateDriver: InstallZarvix succeded.",
                                "TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.",
                                "TRACE: InstallOrUpdateDriver: No restart asked for: SETUP_REBOOT_REQUIRED=0",
                            }));
}

TEST_F(InstallTest, BusAndTouchDevicePresentAreUpdated)
{
    std::string bus = AddDevice({kBusId});
    std::string touch = AddDevice({"Dravon\\Touch&Rev01", kTouchId});
    // Not a window: the desktop window stands in.
    Call(InstallOrUpdateDriver, "ot14", reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4321)));

    std::string zinf = dir->File("zarvix.inf"), oinf = dir->File("olbrec.inf");
    // Both devices exist, so neither driver file is deleted and nothing is staged: the touch
    // device is updated with the force flag, the bus device with 0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"update Dravon\\Touch " + zinf + " " + std::to_string(INSTALLFLAG_FORCE),
                                                 "update root\\Olbrec " + oinf + " 0"}));
    // The invalid handle is replaced before any call, so every recorded call carries the desktop
    // window.
    for (const InstallCall &c : g_install.calls)
        EXPECT_EQ(c.window, GetDesktopWindow());
    // No device was created or removed, so the class installer was never called.
    EXPECT_TRUE(g_devices.calls.empty());
    // The drivers went onto the devices that were there; nothing new, nothing deleted.
    EXPECT_EQ(DevicesWithId(kBusId), std::vector<std::string>{bus});
    EXPECT_EQ(DevicesWithId(kTouchId), std::vector<std::string>{touch});
    EXPECT_EQ(DeviceDescription(touch), "Simulated touch");
    EXPECT_EQ(DeviceDescription(bus), "Simulated bus");
    EXPECT_TRUE(Exists(DriverFile("zarvix.sys")));
    EXPECT_TRUE(Exists(DriverFile("olbrec.sys")));
    // "ot14" without the dash still selects type 14.
    EXPECT_EQ(Type1(), kRecord14);

    EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                                "TRACE: InstallOrUpdateDriver: Start",
                                "TRACE: InstallOrUpdateDriver: WriteOldTouchTypeParams succeded.",
                                "TRACE: EnumDev: Found! [Dravon\\Touch]\n",
                                "TRACE: InstallOrUpdateDriver: InstallZarvix succeded.",
                                "TRACE: EnumDev: Found! [root\\Olbrec]\n",
                                "TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.",
                                "TRACE: InstallOrUpdateDriver: No restart asked for: SETUP_REBOOT_REQUIRED=0",
                            }));
}

TEST_F(InstallTest, BusDeviceOnlyStagesTouchPackageAndUpdatesBus)
{
    std::string bus = AddDevice({"root\\Other", kBusId});  // found by its second id
    AddDevice({"dravon\\touch"});                          // other case: not the touch device
    // A real window, so the entry point passes it through as it stands.
    HWND window = CreateWindowA("STATIC", "setup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Call(InstallOrUpdateDriver, "16", window);
    DestroyWindow(window);

    std::string zinf = dir->File("zarvix.inf"), oinf = dir->File("olbrec.inf");
    // Three calls: delete the old touch driver, stage the touch package, update the bus device
    // found by its second id.
    ASSERT_EQ(g_install.calls.size(), 3u);
    EXPECT_EQ(g_install.calls[0].what, "delete");
    EXPECT_EQ(Calls()[1], "copy " + zinf + "  " + std::to_string(SPOST_PATH));
    EXPECT_EQ(Calls()[2], "update root\\Olbrec " + oinf + " 0");
    EXPECT_EQ(g_install.calls[2].window, window);
    EXPECT_TRUE(g_devices.calls.empty());
    EXPECT_EQ(DevicesWithId(kBusId), std::vector<std::string>{bus});
    EXPECT_EQ(DeviceDescription(bus), "Simulated bus");
    EXPECT_FALSE(Exists(DriverFile("zarvix.sys")));
    EXPECT_TRUE(Exists(DriverFile("olbrec.sys")));
    EXPECT_EQ(g_install.staged.size(), 1u);
    // A bare number selects the type as well.
    EXPECT_EQ(Type1(), kRecord16);
    std::vector<std::string> log = LogEntries();
    // The bus device is found exactly once, and the device with the lower-case id is never taken
    // for the touch device.
    EXPECT_EQ(std::count(log.begin(), log.end(), "TRACE: EnumDev: Found! [root\\Olbrec]\n"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "TRACE: EnumDev: Found! [Dravon\\Touch]\n"), 0);
    ASSERT_GE(log.size(), 2u);
    // The last line is the restart report, so the step result sits just before it.
    EXPECT_EQ(log[log.size() - 2], "TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.");
}

struct CommandLineCase {
    std::string line;
    // Expected Type1 record for the command line.
    const std::vector<BYTE> *record;  // nullptr: nothing written, the step fails
};

// Both devices exist, so every run makes exactly two update calls and no device is created.
TEST_F(InstallTest, OldTouchTypeFromCommandLine)
{
    AddDevice({kBusId});
    AddDevice({kTouchId});
    // Dash and prefix are optional, text after the number is ignored, and a missing, unknown,
    // overlong or overflowing number writes nothing.
    const CommandLineCase cases[] = {
        {"-ot15", &kRecord15},
        {"ot15", &kRecord15},
        {"15", &kRecord15},
        {"-ot14", &kRecord14},
        {"-ot16 and the rest of a long line" + std::string(5000, 'x'), &kRecord16},
        {"-ot17", nullptr},
        {"", nullptr},
        {"-ot" + std::string(5000, '1'), nullptr},
        {"-ot4294967311", nullptr},  // 2^32 + 15 does not wrap round to 15
    };
    for (const CommandLineCase &c : cases) {
        SCOPED_TRACE("command line \"" + c.line.substr(0, 40) + "\"");
        // Key, log file and install recorder are reset for each case, so each case is checked on
        // its own.
        DeleteTree(kTouchTypes);
        DeleteFileA(kFixedLogName);
        g_install = InstallLog();
        Call(InstallOrUpdateDriver, c.line);
        EXPECT_EQ(Type1(), c.record ? *c.record : std::vector<BYTE>());
        std::vector<std::string> log = LogEntries();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1], c.record ? "TRACE: InstallOrUpdateDriver: WriteOldTouchTypeParams succeded."
                                   : "ERROR: InstallOrUpdateDriver: WriteOldTouchTypeParams failed.");
        // The two installation steps run whatever the first one did.
        EXPECT_EQ(g_install.calls.size(), 2u);
        // Second from last, before the restart report.
        EXPECT_EQ(log[log.size() - 2], "TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.");
    }
}

TEST_F(InstallTest, MissingBusSetupFileCreatesNoDevice)
{
    // ASSERT, since the rest only means something if the bus file is really gone.
    ASSERT_TRUE(DeleteFileA(dir->File("olbrec.inf").c_str()));
    Call(InstallOrUpdateDriver, "-ot15");
    EXPECT_TRUE(DevicesWithId(kBusId).empty());
    EXPECT_TRUE(g_devices.calls.empty());
    // The old driver file is already gone by then.
    EXPECT_FALSE(Exists(DriverFile("olbrec.sys")));
    // The delete of the old bus driver is the last recorded call; no update was attempted.
    EXPECT_EQ(g_install.calls.back().what, "delete");
    std::vector<std::string> log = LogEntries();
    ASSERT_GE(log.size(), 3u);
    // The step reports why it failed before InstallOrUpdateDriver reports the step itself.
    EXPECT_EQ(log[log.size() - 3], "ERROR: InstallRootEnumeratedDriver: GetINFClass");
    EXPECT_EQ(log[log.size() - 2], "ERROR: InstallOrUpdateDriver: InstallRootDriver failed.");
}

TEST_F(InstallTest, MissingTouchSetupFileFailsThatStepOnly)
{
    ASSERT_TRUE(DeleteFileA(dir->File("zarvix.inf").c_str()));
    Call(InstallOrUpdateDriver, "-ot15");
    // The bus device is still created and installed, because a failed touch step does not stop the
    // bus step.
    EXPECT_EQ(DevicesWithId(kBusId).size(), 1u);
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                                "TRACE: InstallOrUpdateDriver: Start",
                                "TRACE: InstallOrUpdateDriver: WriteOldTouchTypeParams succeded.",
                                "ERROR: InstallOrUpdateDriver: InstallZarvix failed.",
                                "TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.",
                                "TRACE: InstallOrUpdateDriver: No restart asked for: SETUP_REBOOT_REQUIRED=0",
                            }));
}

// The update fails after the device was registered, and the new device is then removed again.
TEST_F(InstallTest, FailedDriverInstallTakesTheNewDeviceAway)
{
    g_install.failUpdate = true;
    Call(InstallOrUpdateDriver, "-ot15");
    ASSERT_EQ(g_devices.calls.size(), 2u);
    EXPECT_EQ(g_devices.calls[0].function, static_cast<DI_FUNCTION>(DIF_REGISTERDEVICE));
    EXPECT_EQ(g_devices.calls[1].function, static_cast<DI_FUNCTION>(DIF_REMOVE));
    // The removal hits the same instance that was registered, so no orphan bus device remains.
    EXPECT_EQ(g_devices.calls[1].instance, g_devices.calls[0].instance);
    EXPECT_TRUE(DevicesWithId(kBusId).empty());
    std::vector<std::string> log = LogEntries();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "ERROR: InstallRootEnumeratedDriver: UpdateDriverForPlugAndPlayDevices");
    EXPECT_EQ(log[log.size() - 2], "ERROR: InstallOrUpdateDriver: InstallRootDriver failed.");
}

// The removal of the new device fails too; both failures are logged, in order, before the step
// result.
TEST_F(InstallTest, FailedRemovalOfTheNewDeviceIsLogged)
{
    g_install.failUpdate = true;
    g_devices.failRemove = true;
    Call(InstallOrUpdateDriver, "-ot15");
    std::vector<std::string> log = LogEntries();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4], "ERROR: InstallRootEnumeratedDriver: UpdateDriverForPlugAndPlayDevices");
    EXPECT_EQ(log[log.size() - 3], "ERROR: InstallRootEnumeratedDriver: CallClassInstaller(REMOVE)");
    EXPECT_EQ(log[log.size() - 2], "ERROR: InstallOrUpdateDriver: InstallRootDriver failed.");
}

TEST_F(InstallTest, NullCommandLineDoesNothing)
{
    AddDevice({kBusId});
    SetEnvironmentVariableA("SETUP_REBOOT_REQUIRED", "1");  // left by an earlier call
    InstallOrUpdateDriver(nullptr, nullptr, nullptr, SW_SHOW);
    // Even when it refuses a null command line the entry point writes "0", so no earlier value
    // survives.
    EXPECT_EQ(Env("SETUP_REBOOT_REQUIRED"), "0");
    SetEnvironmentVariableA("SETUP_REBOOT_REQUIRED", "1");
    UnInstallDriver(nullptr, nullptr, nullptr, SW_SHOW);
    EXPECT_EQ(Env("SETUP_REBOOT_REQUIRED"), "0");
    // Neither entry point made any install or device call, so the existing bus device and the
    // missing key stay as they were.
    EXPECT_TRUE(g_install.calls.empty());
    EXPECT_TRUE(g_devices.calls.empty());
    EXPECT_EQ(DevicesWithId(kBusId).size(), 1u);
    EXPECT_TRUE(Type1().empty());
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                                "TRACE: InstallOrUpdateDriver: Start",
                                "ERROR: InstallOrUpdateDriver: lpszCmdLine = NULL",
                                "TRACE: UnInstallDriver: Start",
                                "ERROR: UnInstallDriver: lpszCmdLine = NULL",
                            }));
}

// Three devices: a bus device with one id, one found by its second id, and a touch device found by
// its second id.
TEST_F(InstallTest, RemovalTakesEveryTouchAndBusDevice)
{
    AddDevice({kBusId});
    AddDevice({"root\\Other", kBusId});
    AddDevice({"Dravon\\Touch&Rev01", kTouchId});  // the second id matches
    // An empty command line is not null, so the removal runs.
    Call(UnInstallDriver, "");
    EXPECT_TRUE(DevicesWithId(kBusId).empty());
    EXPECT_TRUE(DevicesWithId(kTouchId).empty());
    // One removal per device, though the second device carries more ids.
    EXPECT_EQ(InstallerCalls(), std::vector<DI_FUNCTION>(3, DIF_REMOVE));
    // Both driver files are deleted once every device is gone.
    EXPECT_FALSE(Exists(DriverFile("zarvix.sys")));
    EXPECT_FALSE(Exists(DriverFile("olbrec.sys")));
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                                "TRACE: UnInstallDriver: Start",
                                "TRACE: EnumDev: Found! [Dravon\\Touch]\n",
                                "TRACE: EnumDev: Found! [root\\Olbrec]\n",
                                "TRACE: EnumDev: Found! [root\\Olbrec]\n",
                                "TRACE: UnInstallDriver: UninstallTouchAndUninstalNotUsedOlbrec succeded.",
                                "TRACE: UnInstallDriver: No restart asked for: SETUP_REBOOT_REQUIRED=0",
                            }));
}

// Without a touch device the step is reported failed, yet the bus device is still removed and only
// the bus driver file is deleted.
TEST_F(InstallTest, RemovalWithoutTouchDeviceKeepsTouchDriverFile)
{
    AddDevice({kBusId});
    std::string other = AddDevice({"dravon\\touch"});  // other case: not ours
    Call(UnInstallDriver, "anything");
    EXPECT_TRUE(DevicesWithId(kBusId).empty());
    // The device with the lower-case id is left in place.
    EXPECT_EQ(DevicesWithId("dravon\\touch"), std::vector<std::string>{other});
    EXPECT_TRUE(Exists(DriverFile("zarvix.sys")));
    EXPECT_FALSE(Exists(DriverFile("olbrec.sys")));
    std::vector<std::string> log = LogEntries();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "ERROR: UnInstallDriver: UninstallTouchAndUninstalNotUsedOlbrec failed.");
}

// Every removal fails; each failure is logged and the walk still goes on from the touch device to
// the bus device.
TEST_F(InstallTest, DeviceThatCannotBeRemovedIsLogged)
{
    std::string bus = AddDevice({kBusId});
    std::string touch = AddDevice({kTouchId});
    g_devices.failRemove = true;
    Call(UnInstallDriver, "");
    EXPECT_EQ(DevicesWithId(kBusId), std::vector<std::string>{bus});
    EXPECT_EQ(DevicesWithId(kTouchId), std::vector<std::string>{touch});
    // No device went away, so both driver files are kept.
    EXPECT_TRUE(Exists(DriverFile("zarvix.sys")));
    EXPECT_TRUE(Exists(DriverFile("olbrec.sys")));
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{
                                "TRACE: UnInstallDriver: Start",
                                "TRACE: EnumDev: Found! [Dravon\\Touch]\n",
                                "ERROR: Remove: CallClassInstaller(REMOVE)",
                                "TRACE: EnumDev: Found! [root\\Olbrec]\n",
                                "ERROR: Remove: CallClassInstaller(REMOVE)",
                                "ERROR: UnInstallDriver: UninstallTouchAndUninstalNotUsedOlbrec failed.",
                                "TRACE: UnInstallDriver: No restart asked for: SETUP_REBOOT_REQUIRED=0",
                            }));
}

// Whether Windows asks for a restart to finish reaches the setup program as
// SETUP_REBOOT_REQUIRED and a line of the log; any one call that asks counts.
// Wine never asks, so the recorders make an update or a removal ask.
const char kRestartInstall[] = "TRACE: InstallOrUpdateDriver: Windows asks for a restart: SETUP_REBOOT_REQUIRED=1";
// Expected last log line when no update asked for a restart.
const char kNoRestartInstall[] = "TRACE: InstallOrUpdateDriver: No restart asked for: SETUP_REBOOT_REQUIRED=0";

TEST_F(InstallTest, RestartAskedForByADriverUpdateIsReported)
{
    // A restart asked for by one device's update is enough to set the variable.
    const struct {
        const char *name;
        bool devicesPresent;     // else a fresh system: the bus device is created
        const char *restartFor;  // the hardware id whose update asks ("" none)
    } cases[] = {
        {"updates, none asks", true, ""},
        {"touch device's update asks", true, kTouchId},
        {"bus device's update asks", true, kBusId},
        {"fresh system, none asks", false, ""},
        {"new bus device's driver asks", false, kBusId},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own set of devices, not from what an earlier case left.
        RemoveTestDevices();
        if (c.devicesPresent) {
            AddDevice({kBusId});
            AddDevice({kTouchId});
        }
        DeleteFileA(kFixedLogName);
        // The recorder makes only the update for this hardware id ask for a restart; it is empty
        // in the cases where no update asks.
        g_install.restartFor = c.restartFor;
        // The variable is cleared so the value checked afterwards must have been written by this
        // call.
        SetEnvironmentVariableA("SETUP_REBOOT_REQUIRED", nullptr);
        Call(InstallOrUpdateDriver, "-ot15");
        bool asked = *c.restartFor != '\0';
        EXPECT_EQ(Env("SETUP_REBOOT_REQUIRED"), asked ? "1" : "0");
        std::vector<std::string> log = LogEntries();
        ASSERT_GE(log.size(), 2u);
        // The restart report is always the last log line.
        EXPECT_EQ(log.back(), asked ? kRestartInstall : kNoRestartInstall);
        // The steps' own results stay as they were.
        EXPECT_EQ(log[log.size() - 2], "TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.");
    }
}

TEST_F(InstallTest, RestartAskedForByARemovalIsReported)
{
    // Zero and both restart flags; any nonzero flags count as a request.
    for (DWORD flags : {DWORD(0), DWORD(DI_NEEDREBOOT), DWORD(DI_NEEDRESTART)}) {
        SCOPED_TRACE("flags after the removal: " + std::to_string(flags));
        // UnInstallDriver removed the devices of the previous round, so each round adds its own
        // pair.
        AddDevice({kBusId});
        AddDevice({kTouchId});
        DeleteFileA(kFixedLogName);
        g_devices.flagsAfterRemove = flags;
        SetEnvironmentVariableA("SETUP_REBOOT_REQUIRED", nullptr);
        Call(UnInstallDriver, "");
        EXPECT_TRUE(DevicesWithId(kBusId).empty());
        // Every device is removed whatever the flags, and only the report changes.
        EXPECT_EQ(Env("SETUP_REBOOT_REQUIRED"), flags ? "1" : "0");
        std::vector<std::string> log = LogEntries();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.back(), flags ? "TRACE: UnInstallDriver: Windows asks for a restart: SETUP_REBOOT_REQUIRED=1"
                                    : "TRACE: UnInstallDriver: No restart asked for: SETUP_REBOOT_REQUIRED=0");
        EXPECT_EQ(log[log.size() - 2], "TRACE: UnInstallDriver: UninstallTouchAndUninstalNotUsedOlbrec succeded.");
    }
}

// A device that goes away while the devices are walked (an adapter pulled
// out) is skipped with its line: the walk goes on to the bus device after it,
// so that the bus device is enabled again.
std::vector<std::string> g_walked;
// Walk callback: records each device it reaches, and on the first one removes the three upper-case
// devices, so they vanish while the walk is running.
DWORD NoteAndPullTheOthers(HDEVINFO set, PSP_DEVINFO_DATA device, void *state)
{
    // Starts empty, so a failed id query records an empty string rather than leftover bytes.
    char id[256] = "";
    SetupDiGetDeviceInstanceIdA(set, device, id, sizeof id, nullptr);
    g_walked.push_back(id);
    // Only on the first visit; the devices are already gone for the later ones.
    if (g_walked.size() == 1)
        RemoveDevices([](const std::vector<std::string> &ids, const std::string &) {
            // Exact comparison, so the two devices carrying the real bus id are not removed.
            return ids == std::vector<std::string>{"ROOT\\OLBREC"};
        });
    return ChangeDeviceState(set, device, state);
}

TEST_F(InstallTest, DeviceThatGoesDuringTheWalkIsSkipped)
{
    // Walk order here: a bus device, three devices with the upper-case id, another bus device.
    std::string first = AddDevice({kBusId});
    for (int i = 0; i < 3; ++i)
        AddDevice({"ROOT\\OLBREC"});  // another case: not the bus, and gone once the walk has begun
    std::string last = AddDevice({kBusId});
    // EnumDev's own errors go into the log file only while this is set.
    SetDevicesLog(WriteLog);
    g_walked.clear();
    DWORD enable = DEVICE_ENABLE;
    // Each bus device is enabled through the callback and the walk returns 0 despite the vanished
    // devices.
    EXPECT_EQ(EnumDev(NoteAndPullTheOthers, &enable, true, kBusId), 0u);
    SetDevicesLog(nullptr);
    // The callback reached only the two bus devices, the first and the last.
    EXPECT_EQ(g_walked, (std::vector<std::string>{first, last}));
    std::vector<std::string> log = LogEntries();
    // One property-read error for each of the three vanished devices.
    EXPECT_EQ(std::count(log.begin(), log.end(), "ERROR: EnumDev: GetDeviceRegistryProperty"), 3)
        << ::testing::PrintToString(log);
    // The recorder saw two state changes, one for each bus device, both enabling.
    ASSERT_EQ(g_devices.calls.size(), 2u);
    for (const DeviceCall &call : g_devices.calls)
        EXPECT_EQ(call.state, static_cast<DWORD>(DICS_ENABLE));
}

// The shipped library, without any seam: install on a fresh system, then remove.
TEST_F(InstallTest, ShippedLibraryInstallsAndRemoves)
{
    // With the seams cleared the library makes the real Wine calls and nothing is recorded.
    SetInstallApi(nullptr);
    SetDeviceApi(nullptr);
    // The library is looked up by name through the normal DLL search.
    HMODULE lib = LoadLibraryA("Stavel.dll");
    ASSERT_NE(lib, nullptr);
    // Cast through void* to turn the FARPROC into the entry point's own type.
    auto install = reinterpret_cast<Entry>(reinterpret_cast<void *>(GetProcAddress(lib, "InstallOrUpdateDriver")));
    auto uninstall = reinterpret_cast<Entry>(reinterpret_cast<void *>(GetProcAddress(lib, "UnInstallDriver")));
    ASSERT_NE(install, nullptr);
    ASSERT_NE(uninstall, nullptr);

    Call(install, "-ot15");
    EXPECT_EQ(Env("SETUP_REBOOT_REQUIRED"), "0");  // Wine never asks for a restart
    // The install wrote the record for type 15, as in the fixture tests.
    EXPECT_EQ(Type1(), kRecord15);
    std::vector<std::string> bus = DevicesWithId(kBusId);
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(DeviceDescription(bus[0]), "Simulated bus");
    EXPECT_TRUE(Exists(WindowsPath("inf\\zarvix.inf")));  // Wine stages under the file's own name

    Call(uninstall, "");
    EXPECT_EQ(Env("SETUP_REBOOT_REQUIRED"), "0");
    // The bus device created by the install is gone again.
    EXPECT_TRUE(DevicesWithId(kBusId).empty());
    FreeLibrary(lib);

    // The real clock is in use here, so the lines are read from today's log file.
    std::string text = TodaysLogText();
    // Each line in the file is prefixed by its timestamp and ends in CRLF.
    EXPECT_NE(text.find(": TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.\r\n"), std::string::npos)
        << text;
    // Only the bus device was there to remove.
    EXPECT_NE(text.find(": ERROR: UnInstallDriver: UninstallTouchAndUninstalNotUsedOlbrec failed.\r\n"),
              std::string::npos)
        << text;
}

} // namespace
