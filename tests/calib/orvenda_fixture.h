// Orvenda.exe as its own process against the simulated driver (a resistive
// frame with a driver that takes offsets) and the test prefix's registry.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "calib_math.h"
#include "journal.h"
#include "process.h"
#include "window_probe.h"
#include "sim_driver.h"

constexpr char kNtKey[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters\\ResistivType";
constexpr char k9xKey[] = "System\\CurrentControlSet\\Services\\Class\\Touch\\0000\\DevResistiv";
constexpr BYTE kResistive = 3;

// The six values as REG_DWORDs; false if the key or any value is missing.
bool ReadRecord(const char *path, CalibRecord &record);
bool WriteRecord(const char *path, const CalibRecord &record);
// Wine's per-program Windows version for Orvenda.exe; nullptr removes it.
bool SetOrvendaVersion(const wchar_t *version);
std::ostream &operator<<(std::ostream &os, const CalibRecord &r);
// The offsets a record hands the driver: left X, top Y, right X, bottom Y.
std::vector<unsigned> OffsetsOf(const CalibRecord &r);

// Texts of the program's message boxes.
extern const wchar_t kCaption[];
extern const wchar_t kTextSecond[];
extern const wchar_t kTextRegistry[];
extern const wchar_t kTextPlatform[];
extern const wchar_t kTextNoPellux[];
extern const wchar_t kTextDriver[];
extern const wchar_t kTextNoRights[];
extern const wchar_t kTextInstruction[];
extern const wchar_t kTextInaccurate[];
extern const wchar_t kTextCountdown[];

// The run ended with `exitCode` after exactly one error box with `text`.
void ExpectOneErrorBox(const RunResult &run, DWORD exitCode, const wchar_t *text);

class OrvendaTest : public ::testing::Test {
protected:
    SimDriver sim;
    ChildProcess child;
    HWND window = nullptr;

    void SetUp() override;
    void TearDown() override;

    // The program beside the test, with `arguments` after it.
    // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
    static std::wstring CommandLine(const std::wstring &arguments = std::wstring());
    // Starts the program and waits for its window.
    // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
    void Start(const std::wstring &arguments = std::wstring());
    // A record in the registry that the driver works with, as after its start.
    void UseStoredRecord(const CalibRecord &record);
    // A touch: button down and the lift, posted to the window.
    void Touch(int x, int y);
    void Key(WPARAM vk);
    std::vector<Call> Sent() { return Calls(sim.Journal()); }
    size_t Count(DWORD code);
    // Waits until the journal holds `n` requests of `code`.
    bool WaitForCount(DWORD code, size_t n, DWORD limitMs = 5000);
    // Waits until the first target's animation runs, before which a touch
    // would be taken as its start.
    void WaitForFirstTarget();
    // Touches all four targets at `points` (each must be accepted), without the last lift.
    void TouchAllTargets(const ScreenPoint points[4], DWORD buzzerCode);
    // Waits for the end and returns the exit code (kStillRunning if it did not end).
    static constexpr DWORD kStillRunning = 0xFFFFFFFEu;
    DWORD WaitForEnd(DWORD limitMs = 10000);
};
