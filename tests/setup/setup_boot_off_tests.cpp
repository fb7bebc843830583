// The uninstaller's decision on the log-on "touch off" arrangement
// (setup/program/boot_off.nsh, run through boot_off_pieces.exe): the Run value
// and the shortcut go with the removed Moxtel.exe whatever the spelling of
// its path, and both stay when either points at another program.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "process.h"

namespace {

std::wstring Folder(const wchar_t *name)
{
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::wstring Program(const std::wstring &folder)
{
    std::wstring path = folder + L"\\Moxtel.exe";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return path;
}

std::wstring ShortForm(const std::wstring &path)
{
    wchar_t buffer[MAX_PATH] = L"";
    DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(buffer, length) : path;
}

std::wstring Lower(std::wstring text)
{
    CharLowerW(&text[0]);
    return text;
}

std::wstring Quoted(const std::wstring &program) { return L"\"" + program + L"\" off"; }

TEST(UninstallerBootOff, BothPiecesGoWithTheRemovedProgramOrBothStay)
{
    // Long names, so that each has a short 8.3 spelling of its own.
    const std::wstring ours = Program(Folder(L"Tessarin Varno Uninstall Test"));
    const std::wstring other = Program(Folder(L"Another Touch Tool Folder"));
    const std::wstring shortOurs = ShortForm(ours);
    ASSERT_NE(shortOurs, ours) << "no short name to test with";
    const std::wstring ini = BesideTest(L"boot_off_case.ini");
    const struct {
        const char *name;
        std::wstring value, link;
        int valueGoes, linkGoes;
    } cases[] = {
        {"long form", Quoted(ours), ours, 1, 1},
        {"short 8.3 form in the value", Quoted(shortOurs), ours, 1, 1},
        {"short 8.3 form in the shortcut", Quoted(ours), shortOurs, 1, 1},
        {"other letter case", Quoted(Lower(ours)), Lower(shortOurs), 1, 1},
        {"value of another program: both stay", Quoted(other), ours, 0, 0},
        {"shortcut to another program: both stay", Quoted(shortOurs), other, 0, 0},
        {"value without \" off\": not the arrangement", L"\"" + ours + L"\" OFF", ours, 0, 0},
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        {"value alone", Quoted(shortOurs), std::wstring(), 1, 0},
        {"shortcut alone", std::wstring(), shortOurs, 0, 1},
        {"another program's value alone", Quoted(other), std::wstring(), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(ini.c_str());
        ASSERT_TRUE(WritePrivateProfileStringW(L"case", L"value", c.value.c_str(), ini.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"case", L"link", c.link.c_str(), ini.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"case", L"program", ours.c_str(), ini.c_str()));
        RunResult run = RunAnswering(CommandBesideTest(L"boot_off_pieces.exe"), 30000);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(GetPrivateProfileIntW(L"result", L"value", -1, ini.c_str()), c.valueGoes);
        EXPECT_EQ(GetPrivateProfileIntW(L"result", L"link", -1, ini.c_str()), c.linkGoes);
    }
    DeleteFileW(ini.c_str());
}

}  // namespace
