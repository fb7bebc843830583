// A fresh Pellux.dll against a freshly reset simulated driver.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include "journal.h"
#include "pellux_lib.h"
#include "sim_driver.h"

class PelluxTest : public ::testing::Test {
protected:
    SimDriver sim;
    std::unique_ptr<PelluxLib> lib;

    // Frame and driver for this test; the library is loaded anew and the journal emptied.
    void Use(BYTE touchType, WORD driverVersion, BYTE firmware = 0x25)
    {
        ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable";
        ASSERT_TRUE(sim.UseFrame(touchType, driverVersion, firmware));
        lib.reset();
        lib = std::make_unique<PelluxLib>();
        ASSERT_TRUE(lib->complete()) << "Pellux.dll missing or incomplete";
        ASSERT_TRUE(sim.ClearJournal());
    }
    void SetUp() override { Use(65, 0x0203); }
    std::vector<Call> Sent() { return Calls(sim.Journal()); }
    void Forget() { ASSERT_TRUE(sim.ClearJournal()); }

    // Every one of the fifteen functions, each expected to fail with 0.
    void ExpectEveryFunctionFails()
    {
        EXPECT_EQ(lib->RequestDriverVersion(), 0);
        EXPECT_EQ(lib->RequestFirmwareVersion(), 0);
        EXPECT_EQ(lib->RequestTouchType(), 0);
        EXPECT_EQ(lib->SetBuzzerLength(1), 0);
        EXPECT_EQ(lib->SetIntensity(1), 0);
        EXPECT_EQ(lib->SetFullIntensity(1), 0);
        EXPECT_EQ(lib->SetFullIntensityI(40, 1), 0);
        EXPECT_EQ(lib->SetFullIntensityI(40, 0), 0);
        EXPECT_EQ(lib->SetContrast(1), 0);
        EXPECT_EQ(lib->SetIRLineTimeout(1), 0);
        EXPECT_EQ(lib->SetTouchMode(9), 0);
        EXPECT_EQ(lib->SetWideTouchArea(1), 0);
        EXPECT_EQ(lib->SetOffsets(1, 2, 3, 4), 0);
        EXPECT_EQ(lib->SetClippings(1, 2, 3, 4), 0);
        EXPECT_EQ(lib->ResetOffsets(), 0);
        EXPECT_EQ(lib->ResetClippings(), 0);
    }
};
