// How Orvenda.exe ends at start: old or missing driver, unsupported system,
// no API library (and none taken from the current directory).
#include "orvenda_fixture.h"
#include "tool_folder.h"

namespace {

using OrvendaStart = OrvendaTest;

TEST_F(OrvendaStart, OldOrMissingDriverEndsSilently)
{
    struct Case {
        const char *what;
        WORD version;
        bool noDriver;
    } cases[] = {{"driver 0x0200", 0x0200, false}, {"driver 0x8300 (negative)", 0x8300, false},
                 {"no driver", 0x0325, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sim.UseFrame(kResistive, c.version));
        ASSERT_TRUE(sim.RefuseOpens(c.noDriver));
        RunResult r = RunAnswering(CommandLine(), 20000);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_EQ(Count(nt::RES_OFFSETS), 0u);
        CalibRecord record;
        EXPECT_FALSE(ReadRecord(kNtKey, record)) << "neutral record stored without a usable driver";
    }
    ASSERT_TRUE(sim.RefuseOpens(false));
}

TEST_F(OrvendaStart, UnsupportedSystemShowsMessageOne)
{
    ASSERT_TRUE(SetOrvendaVersion(L"win31"));
    RunResult r = RunAnswering(CommandLine(), 20000);
    ExpectOneErrorBox(r, 0u, kTextPlatform);
    EXPECT_TRUE(Sent().empty());
}

// The program alone in one folder, the library planted in the folder it is
// started from and in a folder on PATH: it must be taken from neither (the
// program runs elevated, and both are the user's to write).
TEST_F(OrvendaStart, LibraryInTheCurrentDirectoryOrOnPathIsNotLoaded)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring alone = std::wstring(temp) + L"orvenda_alone\\";
    const std::wstring planted = std::wstring(temp) + L"orvenda_planted\\";
    CreateDirectoryW(alone.c_str(), nullptr);
    CreateDirectoryW(planted.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(BesideTest(L"Orvenda.exe").c_str(), (alone + L"Orvenda.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(BesideTest(L"Pellux.dll").c_str(), (planted + L"pellux.dll").c_str(), FALSE));

    ToolFolder onPath(L"orvenda_planted_path");
    ASSERT_TRUE(onPath.Add(BesideTest(L"Pellux.dll"), L"pellux.dll"));
    wchar_t path[4096] = L"";
    GetEnvironmentVariableW(L"PATH", path, 4096);
    ScopedVariable withPlanted(L"PATH", (onPath.path() + L";" + path).c_str());

    RunResult r = RunAnswering(L"\"" + alone + L"Orvenda.exe\"", 20000, planted);
    ExpectOneErrorBox(r, 0u, kTextNoPellux);
    EXPECT_TRUE(Sent().empty()) << "the planted library was loaded";

    DeleteFileW((alone + L"Orvenda.exe").c_str());
    DeleteFileW((planted + L"pellux.dll").c_str());
    RemoveDirectoryW(alone.c_str());
    RemoveDirectoryW(planted.c_str());
}

// Run as Windows 98: the record goes under the 9x key, the driver gets 9x requests.
TEST_F(OrvendaStart, Windows98StoresUnderTheDevResistivKey)
{
    ASSERT_TRUE(SetOrvendaVersion(L"win98"));
    ASSERT_NO_FATAL_FAILURE(Start());
    const ScreenPoint points[4] = {{50, 50}, {50, 718}, {974, 50}, {974, 718}};
    ASSERT_TRUE(WaitFor([&] { return Count(w9x::RES_OFFSETS) == 1; }, 5000));
    ASSERT_NO_FATAL_FAILURE(TouchAllTargets(points, w9x::BUZZER));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(974, 718));
    ASSERT_TRUE(WaitFor([&] { return Count(w9x::RES_OFFSETS) == 3; }, 5000));
    CalibRecord record = {};
    EXPECT_FALSE(ReadRecord(k9xKey, record)) << "stored before it was confirmed";
    // Escape on the test screen confirms: stored, and the driver given what is stored.
    Key(VK_ESCAPE);
    EXPECT_EQ(WaitForEnd(), 0u);
    ASSERT_TRUE(ReadRecord(k9xKey, record));
    EXPECT_EQ(record, (CalibRecord{28, 37, 4068, 4058, 4040, 4021}));
    EXPECT_FALSE(ReadRecord(kNtKey, record)) << "written under the NT key as well";

    std::vector<Call> offsets;
    for (const Call &c : Sent())
        if (c.code == w9x::RES_OFFSETS)
            offsets.push_back(c);
    const Call reset = {w9x::RES_OFFSETS, Words({0})};
    const Call result = {w9x::RES_OFFSETS, Words({1, 28, 37, 4068, 4058})};
    EXPECT_EQ(offsets, (std::vector<Call>{{w9x::RES_OFFSETS, Words({1, 0, 0, 4095, 4095})}, reset, result, reset,
                                          result}));
}

}  // namespace
