// The surroundings of one opening of the applet: the simulated frame, the
// driver's Parameters key and the user's mouse values (restored afterwards).
//
// A page test:
//     TEST_F(AppletTest, Something) {
//         UseFrame(65, 0x0203);
//         CplHost host(CPlApplet);          // the applet linked into the test
//         SheetSession session(host);
//         ASSERT_TRUE(session.WaitForSheet());
//         ASSERT_TRUE(session.SelectPage(L"Backlight"));
//         session.Click(IDC_BRIGHTNESS_50);
//         EXPECT_TRUE(session.Close(true));   // OK; false: Cancel
//         EXPECT_EQ(Sent(), ...);
//     }
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "cpl_host.h"
#include "journal.h"
#include "sim_driver.h"

// The driver's Parameters values the fixture writes (as 32-bit values).
struct ParameterValues {
    DWORD comPort = 1;
    DWORD intensity = 64;
    DWORD contrast = 20;
    DWORD dimlumeDelay = 5;
    DWORD lineTimeout = 16;
    DWORD touchMode = 9;
    DWORD wideTouchArea = 0;
    DWORD buzzerLength = 7;
};

extern const char kParametersKeyPath[];

class AppletTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Frame type, driver version and firmware for the next opening; the journal is emptied.
    void UseFrame(BYTE touchType, WORD driverVersion = 0x0203, BYTE firmware = 0x21);
    void WriteParameters(const ParameterValues &values);
    void RemoveParameters();
    // A raw value of the Parameters key (REG_DWORD), -1 when missing.
    long long ParameterValue(const char *name);
    // "Control Panel\Mouse" values as text; nullptr removes the value.
    void SetMouseValue(const char *name, const char *text);
    // Requests the driver saw (opens left out).
    std::vector<Call> Sent() { return Calls(sim.Journal()); }
    void Forget() { ASSERT_TRUE(sim.ClearJournal()); }

    SimDriver sim;

private:
    struct Saved {
        std::string speed, width, height;
        bool hasSpeed = false, hasWidth = false, hasHeight = false;
        UINT time = 0;
        int cx = 0, cy = 0;
    } saved_;
};
