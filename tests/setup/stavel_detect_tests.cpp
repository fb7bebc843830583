// Detect end to end against simulated frames on pty-backed COM ports.
#include <algorithm>
#include <cctype>
#include <ostream>
#include "frame_fixture.h"
#include "process.h"
#include "stavel.h"

namespace {

std::string Dev(const char *name) { return std::string("\\\\.\\") + name; }

void RunDetect() { Detect(nullptr, nullptr, nullptr, SW_SHOW); }

TEST_F(FrameTest, FrameOnSecondOfThreePorts)
{
    std::string bus = AddBusDevice();
    AddPort("COM21");
    AddPort("COM22");
    AddPort("COM23");
    Mode(21, "silent");
    Mode(22, "frame 41");
    Mode(23, "frame 42");
    RunDetect();

    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22");
    EXPECT_EQ(Env("SETUP_DETECT_FRAME"), "65");
    EXPECT_EQ(Env("SETUP_DETECT_DRIVER_VER"), "03.25");
    DWORD port = 0;
    std::string hwid;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &port));
    EXPECT_EQ(port, 22u);
    EXPECT_TRUE(ReadString(kParams, "HwId", &hwid));
    EXPECT_EQ(hwid, "Dravon\\Touch");
    std::vector<std::string> log = LogEntries();
    // The found lines carry their own line feed; the success line comes before the enabling.
    EXPECT_EQ(log, (std::vector<std::string>{"TRACE: Detect: Start", "TRACE: GetDriverVersion: Version found: 03.25",
                                             "TRACE: EnumDev: Found! [root\\Olbrec]\n",
                                             "TRACE: Detect: InternalDetect: Succeded, PortNo: 22, Type: 41",
                                             "TRACE: EnumDev: Found! [root\\Olbrec]\n"}));

    // The silent port was asked twice, the second time after the first read
    // had timed out and the pause (2 x 100 ms); the frame once; the later frame never.
    ASSERT_TRUE(FrameGot(21, 2));
    std::vector<double> silent = QueryTimes(21);
    ASSERT_EQ(silent.size(), 2u);
    EXPECT_GE(silent[1] - silent[0], 0.19);
    EXPECT_TRUE(FrameGot(22, 1));
    EXPECT_EQ(Queries(23), 0u);
    EXPECT_EQ(g_serial.opened, (std::vector<std::string>{Dev("COM21"), Dev("COM22")}));

    // The bus device was stopped around the search, until the next start of
    // Windows at most (no CM_DISABLE_PERSIST), and started again.
    ASSERT_EQ(g_devices.calls.size(), 2u);
    EXPECT_EQ(g_devices.calls[0].state, static_cast<DWORD>(DICS_DISABLE));
    EXPECT_EQ(g_devices.calls[0].flags, static_cast<ULONG>(CM_DISABLE_UI_NOT_OK));
    EXPECT_EQ(g_devices.calls[1].state, static_cast<DWORD>(DICS_ENABLE));
    EXPECT_EQ(g_devices.calls[1].flags, 0u);
    for (const DeviceCall &c : g_devices.calls) {
        EXPECT_EQ(c.function, kDevNodeCall);
        EXPECT_EQ(c.instance, bus);
    }

    // What each port was asked to do (a pty under Wine does not keep parity).
    ASSERT_EQ(g_serial.states.size(), 2u);
    for (const DCB &dcb : g_serial.states) {
        EXPECT_EQ(dcb.BaudRate, 9600u);
        EXPECT_EQ(dcb.ByteSize, 8);
        EXPECT_EQ(dcb.Parity, EVENPARITY);
        EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
        EXPECT_TRUE(dcb.fAbortOnError);
        EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
        EXPECT_FALSE(dcb.fOutX || dcb.fInX || dcb.fOutxCtsFlow);
    }
    ASSERT_FALSE(g_serial.timeouts.empty());
    const COMMTIMEOUTS &first = g_serial.timeouts.front();
    EXPECT_EQ(first.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(first.WriteTotalTimeoutConstant, 20u);
    EXPECT_EQ(first.WriteTotalTimeoutMultiplier, 20u);
    for (size_t i = 1; i < g_serial.timeouts.size(); ++i) {
        if (g_serial.timeouts[i].ReadTotalTimeoutConstant == 0)
            continue;  // the next port's own settings
        EXPECT_EQ(g_serial.timeouts[i].ReadTotalTimeoutConstant, 100u);
        EXPECT_EQ(g_serial.timeouts[i].ReadIntervalTimeout, 0u);
        EXPECT_EQ(g_serial.timeouts[i].ReadTotalTimeoutMultiplier, 0u);
    }
}

TEST_F(FrameTest, NoFrameEmptiesTheResults)
{
    AddBusDevice();
    AddPort("COM21");
    AddPort("COM22");
    AddPort("COM23");
    Mode(21, "silent");
    Mode(22, "garbage");
    Mode(23, "late");
    SetEnvironmentVariableA("SETUP_DETECT_PORT", "9");
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParams, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    DWORD old = 7;
    RegSetValueExA(key, "COMPortX", 0, REG_DWORD, reinterpret_cast<BYTE *>(&old), sizeof old);
    RegCloseKey(key);
    RunDetect();

    bool present = false;
    EXPECT_EQ(Env("SETUP_DETECT_PORT", &present), "");
    EXPECT_TRUE(present);
    EXPECT_EQ(Env("SETUP_DETECT_FRAME", &present), "");
    EXPECT_TRUE(present);
    DWORD port = 99;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &port));
    EXPECT_EQ(port, 0u);
    EXPECT_TRUE(Logged("ERROR: Detect: InternalDetect: failed."));
    EXPECT_TRUE(FrameGot(21, 2));
    EXPECT_TRUE(FrameGot(22, 1));  // 17 bytes of noise: a complete reply, an invalid type
    EXPECT_TRUE(FrameGot(23, 2));  // too late both times
    ASSERT_EQ(g_devices.calls.size(), 2u);
    EXPECT_EQ(g_devices.calls.back().state, static_cast<DWORD>(DICS_ENABLE));
}

TEST_F(FrameTest, ShortAndInvalidRepliesMoveOn)
{
    AddPort("COM21");
    AddPort("COM22");
    AddPort("COM23");
    AddPort("COM25");
    Mode(21, "short");
    Mode(22, "frame 00");
    Mode(23, "frame FF");
    Mode(25, "frame 41");
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "25");
    EXPECT_EQ(Env("SETUP_DETECT_FRAME"), "65");
    EXPECT_TRUE(FrameGot(21, 2));  // 16 bytes: both attempts
    EXPECT_TRUE(FrameGot(22, 1));  // a complete reply settles it
    EXPECT_TRUE(FrameGot(23, 1));
    EXPECT_TRUE(FrameGot(25, 1));
}

TEST_F(FrameTest, PortHeldElsewhereIsSkipped)
{
    AddPort("COM21");
    AddPort("COM22");
    Mode(21, "frame 41");
    Mode(22, "frame 20");
    // Wine lets a pty be opened twice, so the held port is refused at the seam.
    g_serial.refuse = Dev("COM21");
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22");
    EXPECT_EQ(Env("SETUP_DETECT_FRAME"), "32");
    EXPECT_TRUE(Logged("ERROR: CheckPort: Open port failed!"));
    EXPECT_TRUE(Logged("TRACE: Detect: InternalDetect: Succeded, PortNo: 22, Type: 20"));
    EXPECT_EQ(Queries(21), 0u);
}

// A port call that fails: its line, the port closed, the next port tried.
struct PortFailure {
    const char *call;
    int from;            // the use of the call that fails first
    const char *logged;  // the line, once per failed attempt
    size_t lines;
    int writes;          // queries written to the port
};
void PrintTo(const PortFailure &f, std::ostream *os) { *os << f.call << " from use " << f.from; }

class PortFailureTest : public FrameTest, public ::testing::WithParamInterface<PortFailure> {};

TEST_P(PortFailureTest, IsLoggedAndThePortSkipped)
{
    const PortFailure &f = GetParam();
    FirstOfTwoFramesFailing(f.call, f.from);
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22");
    EXPECT_EQ(Env("SETUP_DETECT_FRAME"), "32");
    std::vector<std::string> log = LogEntries();
    EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), f.logged)), f.lines);
    EXPECT_EQ(g_serial.failWrites, f.writes);
    EXPECT_EQ(g_serial.failOpened, 1);
    EXPECT_EQ(g_serial.failClosed, 1);
}

// Use 1 of the timeouts calls is the port's own setting, use 2 the first character's.
INSTANTIATE_TEST_SUITE_P(
    Steps, PortFailureTest,
    ::testing::Values(PortFailure{"GetState", 1, "ERROR: CheckPort: GetCommState failed!", 1, 0},
                      PortFailure{"SetState", 1, "ERROR: CheckPort: SetCommState failed!", 1, 0},
                      PortFailure{"GetTimeouts", 1, "ERROR: CheckPort: GetCommTimeouts failed!", 1, 0},
                      PortFailure{"SetTimeouts", 1, "ERROR: CheckPort: SetCommTimeouts failed!", 1, 0},
                      PortFailure{"GetTimeouts", 2, "ERROR: ReadChar: GetCommTimeouts failed!", 2, 2},
                      PortFailure{"SetTimeouts", 2, "ERROR: ReadChar: SetCommTimeouts failed!", 2, 2},
                      PortFailure{"Read", 1, "ERROR: ReadChar: ReadFile failed!", 2, 2},
                      PortFailure{"Write", 1, "ERROR: Write: WriteFile failed!", 2, 0}));

// A port whose driver never answers one of the calls on it (its adapter
// gone, a Bluetooth port reaching for its device): a write or read left
// pending is cancelled past its bound on the port's own thread; any call
// that does not return at all makes the port miss its deadline. Either way
// the port fails with one line, the next port is tried and holds the frame,
// the port after it is never opened, and the bus device is enabled again.
constexpr DWORD kTestDeadlineMs = 600;
const char kGivenUp[] = "ERROR: CheckPort: \\\\.\\COM21: not done within 600 ms, port given up!";

struct StuckPort {
    const char *name;
    const char *pending;  // "Write" or "Read" left pending for good, or nullptr
    bool cancelCompletes;
    const char *block;    // a call that never returns, or nullptr
    const char *logged;
    int writes;           // queries written to the port
};
void PrintTo(const StuckPort &s, std::ostream *os) { *os << s.name; }

class StuckPortTest : public FrameTest, public ::testing::WithParamInterface<StuckPort> {};

TEST_P(StuckPortTest, FailsWithinTheDeadlineAndTheSearchGoesOn)
{
    const StuckPort &s = GetParam();
    SetPortDeadline(kTestDeadlineMs);
    AddBusDevice();
    FirstOfTwoFramesFailing(s.pending ? s.pending : "");
    AddPort("COM23");
    Mode(23, "frame 42");
    g_serial.hangs = s.pending != nullptr;
    g_serial.cancelCompletes = s.cancelCompletes;
    if (s.block)
        g_serial.block = s.block;
    RunDetect();

    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22");
    EXPECT_EQ(Env("SETUP_DETECT_FRAME"), "32") << "nothing of the failed port counts";
    DWORD stored = 0;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &stored));
    EXPECT_EQ(stored, 22u);
    std::vector<std::string> log = LogEntries();
    EXPECT_EQ(std::count(log.begin(), log.end(), s.logged), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(g_serial.failWrites, s.writes);
    EXPECT_EQ(Queries(23), 0u);
    EXPECT_EQ(g_serial.opened, (std::vector<std::string>{Dev("COM21"), Dev("COM22")}));
    // From the failed port's open to the next port's: the whole deadline
    // only for a call that never returned. A run that missed the deadline
    // set here would wait the default 2 s or for ever, so the bound leaves a
    // busy machine room beyond it.
    ASSERT_EQ(g_serial.openedAt.size(), 2u);
    DWORD held = g_serial.openedAt[1] - g_serial.openedAt[0];
    EXPECT_LE(held, 2 * kTestDeadlineMs);
    // The deadline counts from before the port's thread starts, which a busy
    // machine delays: a port given up without waiting takes milliseconds.
    if (s.block)
        EXPECT_GE(held, kTestDeadlineMs / 2);
    else
        EXPECT_EQ(g_serial.failClosed, 1) << "the port's own thread closed it";
    if (s.pending) {
        EXPECT_EQ(g_serial.cancels, 1);
        EXPECT_EQ(g_serial.cancelled, g_serial.hung) << "the late request itself is cancelled";
    }
    ASSERT_FALSE(g_devices.calls.empty());
    EXPECT_EQ(g_devices.calls.back().state, static_cast<DWORD>(DICS_ENABLE));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StuckPortTest,
    ::testing::Values(
        StuckPort{"open", nullptr, true, "Open", kGivenUp, 0},
        StuckPort{"settings", nullptr, true, "SetState", kGivenUp, 0},
        StuckPort{"write, cancel completes", "Write", true, nullptr,
                  "ERROR: Write: No answer in time, request cancelled!", 0},
        StuckPort{"write, cancel never completes", "Write", false, nullptr,
                  "ERROR: Write: No answer in time, cancel not completed!", 0},
        StuckPort{"read, cancel completes", "Read", true, nullptr,
                  "ERROR: ReadChar: No answer in time, request cancelled!", 1},
        StuckPort{"read, cancel never completes", "Read", false, nullptr,
                  "ERROR: ReadChar: No answer in time, cancel not completed!", 1},
        StuckPort{"cancel never returns", "Write", false, "Cancel", kGivenUp, 0},
        StuckPort{"clear", nullptr, true, "ClearError", kGivenUp, 0},
        StuckPort{"purge", nullptr, true, "Purge", kGivenUp, 0},
        // The frame behind it answered, but the port was not done in time.
        StuckPort{"close", nullptr, true, "Close", kGivenUp, 1}),
    [](const ::testing::TestParamInfo<StuckPort> &info) {
        std::string name;
        for (const char *c = info.param.name; *c; ++c)
            name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A port's thread that ends long after its deadline, having found a frame
// meanwhile: the run has gone on without it, and what it finishes changes
// neither the result, the stored port nor the log.
TEST_F(FrameTest, PortThatEndsPastItsDeadlineChangesNothing)
{
    SetPortDeadline(kTestDeadlineMs);
    FirstOfTwoFramesFailing("");
    g_serial.block = "Close";
    g_serial.blockMs = kTestDeadlineMs + 300;
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22");
    std::vector<std::string> log = LogEntries();
    EXPECT_TRUE(Logged(kGivenUp));
    DWORD start = GetTickCount();
    while (g_serial.failClosed == 0 && GetTickCount() - start < 3000)
        Sleep(20);
    ASSERT_EQ(g_serial.failClosed, 1) << "the port's thread ends after all";
    Sleep(100);
    EXPECT_EQ(LogEntries(), log);
    EXPECT_EQ(DetectedPort, 22u);
    EXPECT_EQ(DetectedFrameType, 32u);
    DWORD stored = 0;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &stored));
    EXPECT_EQ(stored, 22u);
}

// An open that returns only after the port's deadline: the run has gone on,
// and the late thread closes the port without sending it a query.
TEST_F(FrameTest, PortOpenedPastItsDeadlineGetsNoQuery)
{
    SetPortDeadline(kTestDeadlineMs);
    FirstOfTwoFramesFailing("");
    g_serial.block = "Open";
    g_serial.blockMs = kTestDeadlineMs + 300;
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22");
    EXPECT_TRUE(Logged(kGivenUp));
    DWORD start = GetTickCount();
    while (g_serial.failClosed == 0 && GetTickCount() - start < 3000)
        Sleep(20);
    ASSERT_EQ(g_serial.failClosed, 1) << "the late thread lets go of the port";
    EXPECT_EQ(g_serial.failWrites, 0) << "nothing sent to a port given up";
}

// A run that cannot try every port (no thread for the next one) ends without
// an answer and leaves the port stored earlier as it was.
TEST_F(FrameTest, RunEndedEarlyKeepsTheStoredPort)
{
    AddBusDevice();
    AddPort("COM21");
    AddPort("COM22");
    Mode(21, "silent");
    Mode(22, "frame 41");
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParams, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    DWORD old = 7;
    RegSetValueExA(key, "COMPortX", 0, REG_DWORD, reinterpret_cast<BYTE *>(&old), sizeof old);
    RegCloseKey(key);
    g_serial.refuseThreadFrom = 2;
    RunDetect();
    DWORD port = 0;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &port));
    EXPECT_EQ(port, 7u);
    std::string id;
    EXPECT_FALSE(ReadString(kParams, "HwId", &id));
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "");
    EXPECT_TRUE(Logged("ERROR: InternalDetect: CreateThread failed!"));
    EXPECT_TRUE(Logged("ERROR: Detect: InternalDetect: failed."));
    EXPECT_EQ(g_serial.opened, (std::vector<std::string>{Dev("COM21")}));
    ASSERT_FALSE(g_devices.calls.empty());
    EXPECT_EQ(g_devices.calls.back().state, static_cast<DWORD>(DICS_ENABLE));
}

// Windows cannot start the bus device again now: touch stays dead until the
// next start of Windows, which the log says in a line of its own.
TEST_F(FrameTest, BusDeviceNotRunningAgainIsLogged)
{
    AddBusDevice();
    AddPort("COM21");
    Mode(21, "frame 41");
    g_devices.enableResult = CR_NEED_RESTART;
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "21");
    std::vector<std::string> log = LogEntries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "ERROR: Detect: EnableDevices failed: the touch driver is not running again.");
    ASSERT_EQ(g_devices.calls.size(), 2u);
    EXPECT_EQ(g_devices.calls.back().state, static_cast<DWORD>(DICS_ENABLE));
}

TEST_F(FrameTest, PortWithoutDeviceBehindIsSkipped)
{
    AddPort("COM29");  // no link behind it: the open fails for real
    AddPort("COM21");
    Mode(21, "frame 41");
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "21");
    EXPECT_TRUE(Logged("ERROR: CheckPort: Open port failed!"));
}

TEST_F(FrameTest, OnlyComNamesInAnyCase)
{
    AddPort("LPT1");
    AddPort(("COM2" + std::string(60, '1')).c_str());  // longer than the device path
    AddPort("com24");
    Mode(24, "frame 41");
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "24");
    EXPECT_EQ(g_serial.opened, (std::vector<std::string>{Dev("com24")}));
    EXPECT_STREQ(PortList[0], ("COM2" + std::string(60, '1')).c_str());
    EXPECT_STREQ(PortList[1], "com24");
    EXPECT_STREQ(PortList[2], "");
}

TEST_F(FrameTest, TwoDigitPortNumber)
{
    AddPort("COM12");
    Mode(12, "frame 41");
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "12");
    DWORD port = 0;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &port));
    EXPECT_EQ(port, 12u);
}

TEST_F(FrameTest, ShorterListReplacesALongerOne)
{
    for (int n : {21, 22, 23})
        Mode(n, "frame 00");  // no frame, and done after one reply
    AddPort("COM21");
    AddPort("COM22");
    RunDetect();
    RemoveTestDevices();
    AddPort("COM23");
    g_serial = SerialLog();
    RunDetect();
    EXPECT_EQ(g_serial.opened, (std::vector<std::string>{Dev("COM23")}));
}

TEST_F(FrameTest, WithoutDriverTheSearchRunsAllTheSame)
{
    ASSERT_TRUE(sim.RefuseOpens(true));
    AddPort("COM21");
    Mode(21, "frame 41");
    RunDetect();
    bool present = false;
    EXPECT_EQ(Env("SETUP_DETECT_DRIVER_VER", &present), "");
    EXPECT_TRUE(present);
    EXPECT_TRUE(Logged("TRACE: GetDriverVersion: No running driver."));
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "21");
    EXPECT_TRUE(g_devices.calls.empty());  // no bus device present
}

TEST_F(FrameTest, FailedVersionRequestIsLogged)
{
    ASSERT_TRUE(sim.FailRequest(0x9C406058));
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_DRIVER_VER"), "");
    EXPECT_TRUE(Logged("ERROR: GetDriverVersion: DeviceIoControl failed."));
}

TEST_F(FrameTest, RealPropertyChangesDoNoHarm)
{
    // Wine cannot change a device's state; the real calls must not upset the run.
    SetDeviceApi(nullptr);
    std::string bus = AddBusDevice();
    AddPort("COM21");
    Mode(21, "frame 41");
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "21");
    EXPECT_EQ(DevicesWithId("root\\Olbrec"), std::vector<std::string>{bus});
}

TEST_F(FrameTest, ShippedLibraryExportsDetect)
{
    AddPort("COM22");
    Mode(22, "frame 41");
    HMODULE lib = LoadLibraryA("Stavel.dll");
    ASSERT_NE(lib, nullptr);
    using Entry = void(CALLBACK *)(HWND, HINSTANCE, LPSTR, int);
    auto detect = reinterpret_cast<Entry>(reinterpret_cast<void *>(GetProcAddress(lib, "Detect")));
    ASSERT_NE(detect, nullptr);
    EXPECT_NE(GetProcAddress(lib, "InstallOrUpdateDriver"), nullptr);
    EXPECT_NE(GetProcAddress(lib, "UnInstallDriver"), nullptr);
    detect(nullptr, nullptr, nullptr, SW_SHOW);
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22");
    EXPECT_EQ(Env("SETUP_DETECT_FRAME"), "65");
    FreeLibrary(lib);
    // The library's own log, under today's date.
    std::string text = TodaysLogText();
    EXPECT_NE(text.find(": TRACE: Detect: InternalDetect: Succeded, PortNo: 22, Type: 41\r\n"), std::string::npos)
        << text;
}

// What a run left under the driver's Parameters key: "COMPortX" (-1: none)
// and whether "HwId" is there.
struct Stored {
    long port;
    bool hwId;
    bool operator==(const Stored &o) const { return port == o.port && hwId == o.hwId; }
};
void PrintTo(const Stored &s, std::ostream *os) { *os << "COMPortX " << s.port << (s.hwId ? ", HwId" : ", no HwId"); }
Stored StoredNow()
{
    DWORD port = 0;
    std::string id;
    return {ReadDword(kParams, "COMPortX", &port) ? static_cast<long>(port) : -1, ReadString(kParams, "HwId", &id)};
}
void StorePort(DWORD port)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParams, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    RegSetValueExA(key, "COMPortX", 0, REG_DWORD, reinterpret_cast<BYTE *>(&port), sizeof port);
    RegCloseKey(key);
}
size_t ErrorLines(const std::vector<std::string> &log)
{
    return static_cast<size_t>(std::count_if(log.begin(), log.end(),
                                             [](const std::string &e) { return e.rfind("ERROR: ", 0) == 0; }));
}
void ExpectFindingsEmpty()
{
    for (const char *name : {"SETUP_DETECT_DRIVER_VER", "SETUP_DETECT_PORT", "SETUP_DETECT_FRAME"}) {
        bool present = false;
        EXPECT_EQ(Env(name, &present), "") << name;
        EXPECT_TRUE(present) << name;
    }
}

// The driver refuses to stop while a program has it open, and keeps the
// frame's port: Detect searches nothing, stores nothing, says why in one line
// and starts the bus device again.
TEST_F(FrameTest, NoSearchWhileTheDriverIsInUse)
{
    AddBusDevice();
    AddPort("COM21");
    Mode(21, "frame 41");
    StorePort(7);
    g_devices.disableResult = CR_REMOVE_VETOED;
    RunDetect();
    EXPECT_TRUE(SerialRecord().opened.empty()) << "no port opened";
    EXPECT_EQ(StoredNow(), (Stored{7, false}));
    ExpectFindingsEmpty();
    EXPECT_EQ(Env("SETUP_DETECT_ERROR"), "DriverBusy");
    std::vector<std::string> log = LogEntries();
    EXPECT_EQ(ErrorLines(log), 1u) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged("ERROR: Detect: DisableDevices refused: the touch driver is in use and keeps its port, no "
                       "search, nothing stored."));
    ASSERT_EQ(g_devices.calls.size(), 2u);
    EXPECT_EQ(g_devices.calls[0].state, static_cast<DWORD>(DICS_DISABLE));
    EXPECT_EQ(g_devices.calls[1].state, static_cast<DWORD>(DICS_ENABLE)) << "the disable taken back";
}

// Only a list that holds every present COM port lets a search store its
// result; "no Ports devices at all" is such a list, and stores 0.
struct PortListCase {
    const char *name;
    bool refuseClass;
    int failFrom, repeatFirst;  // see PortEnumLog
    bool withPort;              // COM21 with a frame is present
    const char *commandLine;    // the port given to Detect; an earlier run has listed COM21
    Stored stored;              // before the run: COMPortX 7, no HwId
    const char *error;          // SETUP_DETECT_ERROR
    const char *logged;
    size_t opened;
};
void PrintTo(const PortListCase &c, std::ostream *os) { *os << c.name; }

class PortListTest : public FrameTest, public ::testing::WithParamInterface<PortListCase> {};

const char kNotListed[] = "ERROR: InternalDetect: Not every COM port could be listed: no search, nothing stored.";

TEST_P(PortListTest, OnlyACompleteListStoresAResult)
{
    const PortListCase &c = GetParam();
    AddBusDevice();
    if (c.withPort) {
        AddPort("COM21");
        Mode(21, "frame 41");
    }
    if (c.commandLine) {
        RunDetect();
        DeleteTree(kParams);
    }
    StorePort(7);
    g_portEnum.refuseClass = c.refuseClass;
    g_portEnum.failFrom = c.failFrom;
    g_portEnum.repeatFirst = c.repeatFirst;
    SetPortEnumApi(&kSteeredPortEnum);
    ResetSerialRecord();
    std::string line = c.commandLine ? c.commandLine : "";
    Detect(nullptr, nullptr, c.commandLine ? &line[0] : nullptr, SW_SHOW);
    EXPECT_EQ(StoredNow(), c.stored);
    EXPECT_EQ(Env("SETUP_DETECT_ERROR"), c.error);
    EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(LogEntries());
    EXPECT_EQ(Logged(kNotListed), std::string(c.error) == "PortList");
    EXPECT_EQ(SerialRecord().opened.size(), c.opened);
    ASSERT_FALSE(g_devices.calls.empty());
    EXPECT_EQ(g_devices.calls.back().state, static_cast<DWORD>(DICS_ENABLE));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PortListTest,
    ::testing::Values(
        PortListCase{"class not listable", true, -1, 0, true, nullptr, {7, false}, "PortList",
                     "ERROR: BuildCOMList: GetClassDevs(All Present Devices)", 0},
        PortListCase{"class not listable, port given", true, -1, 0, true, "21", {7, false}, "PortList",
                     "ERROR: BuildCOMList: GetClassDevs(All Present Devices)", 0},
        PortListCase{"enumeration failing after one port", false, 1, 0, true, nullptr, {7, false}, "PortList",
                     "ERROR: BuildCOMList: EnumDeviceInfo)", 0},
        PortListCase{"more ports than the list holds", false, -1, kPortListSize + 1, true, nullptr, {7, false},
                     "PortList", "ERROR: BuildCOMList: More COM ports than the list holds!", 0},
        PortListCase{"as many ports as the list holds", false, -1, kPortListSize, true, nullptr, {21, true}, "",
                     "TRACE: Detect: InternalDetect: Succeded, PortNo: 21, Type: 41", 1},
        PortListCase{"no Ports devices at all", false, -1, 0, false, nullptr, {0, true}, "",
                     "ERROR: Detect: InternalDetect: failed.", 0}),
    [](const ::testing::TestParamInfo<PortListCase> &info) {
        std::string name;
        for (const char *c = info.param.name; *c; ++c)
            name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The port named on the command line ("3" or "COM3") is searched alone: no
// other port is opened, and a port that is not there or holds no frame is "no
// frame". A malformed one searches nothing and stores nothing. Frames on COM21 and COM22, a silent device on COM24,
// and a frame behind COM23 that is no Ports device.
struct CommandLineCase {
    const char *commandLine;
    std::vector<std::string> opened;
    const char *port;   // SETUP_DETECT_PORT
    Stored stored;      // before the run: COMPortX 7, no HwId
    const char *error;  // SETUP_DETECT_ERROR
};
void PrintTo(const CommandLineCase &c, std::ostream *os) { *os << '"' << c.commandLine << '"'; }

class CommandLineTest : public FrameTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, SearchesThatPortAlone)
{
    const CommandLineCase &c = GetParam();
    AddBusDevice();
    for (const char *port : {"COM21", "COM22", "COM24"})
        AddPort(port);
    Mode(21, "frame 41");
    Mode(22, "frame 20");
    Mode(23, "frame 42");
    Mode(24, "silent");
    StorePort(7);
    std::string line = c.commandLine;
    Detect(nullptr, nullptr, &line[0], SW_SHOW);
    EXPECT_EQ(SerialRecord().opened, c.opened);
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), c.port);
    EXPECT_EQ(StoredNow(), c.stored);
    bool present = false;
    EXPECT_EQ(Env("SETUP_DETECT_ERROR", &present), c.error);
    EXPECT_TRUE(present);
    bool bad = std::string(c.error) == "BadPort";
    if (bad) {
        ExpectFindingsEmpty();
        EXPECT_TRUE(g_devices.calls.empty()) << "the bus device untouched";
        EXPECT_TRUE(Logged("ERROR: Detect: Bad COM port on the command line: \"" + line +
                           "\", no search, nothing stored."));
    } else {
        ASSERT_EQ(g_devices.calls.size(), 2u);
        EXPECT_EQ(g_devices.calls.back().state, static_cast<DWORD>(DICS_ENABLE));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, CommandLineTest,
    ::testing::Values(CommandLineCase{"", {Dev("COM21")}, "21", {21, true}, ""},  // every port, as without one
                      CommandLineCase{"22", {Dev("COM22")}, "22", {22, true}, ""},
                      CommandLineCase{" com22 ", {Dev("COM22")}, "22", {22, true}, ""},
                      CommandLineCase{"24", {Dev("COM24")}, "", {0, true}, ""},  // no frame there
                      CommandLineCase{"COM23", {}, "", {0, true}, ""},           // no such port
                      CommandLineCase{"x7", {}, "", {7, false}, "BadPort"},
                      CommandLineCase{"COM22x", {}, "", {7, false}, "BadPort"},
                      CommandLineCase{"256", {}, "", {7, false}, "BadPort"}));

// A port whose call never returns leaves its thread behind; the same process
// does not try that port again while the thread lives, so such threads stay
// at one per port however often Detect runs.
const char kStillHangs[] =
    "ERROR: CheckPort: \\\\.\\COM21: the thread of an earlier check still hangs, port not tried!";

TEST_F(FrameTest, PortThatStillHangsIsNotTriedAgain)
{
    // The whole deadline, once: the frame's port must not miss it on a busy machine.
    FirstOfTwoFramesFailing("");
    RunDetect();  // threads Wine starts for the first search are no part of the count
    size_t before = ThreadIds().size();
    g_serial.block = "SetState";  // never returns
    const int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        RunDetect();
        EXPECT_EQ(Env("SETUP_DETECT_PORT"), "22") << "run " << run;
    }
    EXPECT_LE(ThreadIds().size(), before + 1);
    EXPECT_EQ(g_serial.blocked, 1) << "one call on the port began, and never ended";
    SerialLog record = SerialRecord();
    EXPECT_EQ(std::count(record.opened.begin(), record.opened.end(), Dev("COM21")), 2) << "the warm-up and one more";
    std::vector<std::string> log = LogEntries();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "ERROR: CheckPort: \\\\.\\COM21: not done within 2000 ms, port given up!"),
              1);
    EXPECT_EQ(std::count(log.begin(), log.end(), kStillHangs), kRuns - 1);
}

// On Windows a thread whose request's cancel never completed may not end
// while the request is pending: the run takes the port's result as soon as
// the thread has it, and leaves the port alone while that thread is there.
TEST_F(FrameTest, ResultCountsWithoutTheThreadsEnd)
{
    AddPort("COM21");
    Mode(21, "frame 41");
    g_serial.threadNeverEnds = true;
    DWORD start = GetTickCount();
    RunDetect();
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "21");
    EXPECT_LT(took, kPortDeadlineMs) << "the run waited for the thread's end";
    RunDetect();
    EXPECT_EQ(Env("SETUP_DETECT_PORT"), "");
    EXPECT_TRUE(Logged(kStillHangs));
    EXPECT_EQ(SerialRecord().opened, (std::vector<std::string>{Dev("COM21")}));
}

} // namespace
