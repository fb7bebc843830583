// Detection against simulated frames: Ports-class devices named as asked,
// frames steered per COM number through SIMFRAME_DIR, seams that record.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "detect.h"
#include "devices.h"
#include "lingering_ports.h"
#include "log.h"
#include "recorders.h"
#include "setup_rig.h"
#include "sim_driver.h"

class FrameTest : public ::testing::Test {
protected:
    SimDriver sim;
    std::unique_ptr<ScratchDir> dir;
    std::string frames;

    void SetUp() override
    {
        frames = Env("SIMFRAME_DIR");
        ASSERT_FALSE(frames.empty()) << "run through with-frames.sh";
        ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable";
        ASSERT_TRUE(sim.UseFrame(65, 0x0325));
        RemoveTestDevices();
        DeleteTree(kParams);
        for (int n : {12, 21, 22, 23, 24, 25}) {
            DeleteFileA(FramePath(n, ".log").c_str());
            Mode(n, "silent");
        }
        dir = std::make_unique<ScratchDir>();
        SetLogClock(FixedClock);
        ResetSerialRecord();
        g_devices = DeviceLog();
        g_portEnum = PortEnumLog();
        // Threads left hanging by an earlier test keep their ports from being tried.
        ForgetLingeringPorts();
        SetDetectSerialApi(&kRecordingSerial);
        SetDeviceApi(&kRecordingDevices);
        SetEnvironmentVariableA("SETUP_DETECT_PORT", nullptr);
        SetEnvironmentVariableA("SETUP_DETECT_FRAME", nullptr);
        SetEnvironmentVariableA("SETUP_DETECT_DRIVER_VER", nullptr);
    }
    void TearDown() override
    {
        SetDetectSerialApi(nullptr);
        SetPortEnumApi(nullptr);
        SetPortDeadline(0);
        SetDeviceApi(nullptr);
        SetLogClock(nullptr);
        RemoveTestDevices();
        dir.reset();
        sim.Reset();
    }

    std::string FramePath(int n, const char *ext) { return frames + "\\com" + std::to_string(n) + ext; }
    // What the frame on COMn does on a query: "frame 41", "short", "silent", "garbage", "late".
    void Mode(int n, const char *mode) { ASSERT_TRUE(WriteFileText(FramePath(n, ".mode"), mode)); }
    // The simulated frame's own times (seconds) of the queries it read, one line each ("query <mode> <time>\n").
    std::vector<double> QueryTimes(int n)
    {
        std::vector<double> times;
        std::string text = ReadFileText(FramePath(n, ".log"));
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            size_t blank = line.rfind(' ');
            times.push_back(blank == std::string::npos ? -1.0 : atof(line.c_str() + blank + 1));
        }
        return times;
    }
    size_t Queries(int n) { return QueryTimes(n).size(); }
    // The frame reads its pty on its own schedule, after the port's write
    // has returned and maybe after the port is closed: its log is waited for
    // until it holds `count` queries, for 3 s at most.
    ::testing::AssertionResult FrameGot(int n, size_t count)
    {
        DWORD start = GetTickCount();
        size_t seen = Queries(n);
        while (seen < count && GetTickCount() - start < 3000) {
            Sleep(10);
            seen = Queries(n);
        }
        if (seen == count)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the frame on COM" << n << " logged " << seen << " queries, not "
                                             << count;
    }
    void AddPort(const char *name) { ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, name).empty()) << name; }
    std::string AddBusDevice()
    {
        std::string id = MakeDevice(kSystemGuid, "System", {"root\\Olbrec"});
        EXPECT_FALSE(id.empty());
        return id;
    }
    // Frames on COM21 (type 41) and COM22 (type 20); on COM21 the port call
    // `call` goes wrong from its `from`-th use on.
    void FirstOfTwoFramesFailing(const char *call, int from = 1)
    {
        AddPort("COM21");
        AddPort("COM22");
        Mode(21, "frame 41");
        Mode(22, "frame 20");
        g_serial.failPath = "\\\\.\\COM21";
        g_serial.fail = call;
        g_serial.failFrom = from;
    }
    bool Logged(const std::string &entry)
    {
        for (const std::string &e : LogEntries())
            if (e == entry)
                return true;
        return false;
    }
};
