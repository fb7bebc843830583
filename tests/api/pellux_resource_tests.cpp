// The library's string tables (English and German, shown by nobody) and its version resource.
#include <gtest/gtest.h>
#include "process.h"
#include "resources.h"

namespace {

// The two languages pick between the parallel entries of each string table, so each id is checked
// once per language.
const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

TEST(PelluxResources, StringTablesInBothLanguages)
{
    // Mapped as a data file, the library's code never runs, so no driver or platform check is
    // involved in reading its resources.
    HMODULE lib = LoadLibraryExW(BesideTest(L"Pellux.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(lib, nullptr);
    // The texts are compared exactly, line breaks and spacing included, so any change to a table
    // entry must be mirrored here.
    struct { UINT id; const wchar_t *english, *german; } cases[] = {
        {1, L"Wrong Windows version detected !\nPellux.DLL is only usable unter 32-bit Windows 9x/NT !",
         L"Falsche Windows-Version !\nDie Pellux.DLL ist nur unter 32-Bit Windows 9x/NT lauff\u00e4hig !"},
        {4, L"VARNO Pellux DLL: Error occured !", L"VARNO Pellux DLL: Fehlermeldung !"},
        {6, L"An older version of the touchdriver is installed,\nwhich does NOT support this function !",
         L"Sie verwenden eine \u00e4ltere Version des Touchtreibers,\ndie diese Funktion noch NICHT unterst\u00fctzt !"},
        {7, L"Error reading data from the touchdriver \nor function not supported !",
         L"Kein Lesen vom Touchtreiber m\u00f6glich\noder Funktion nicht unterst\u00fctzt !"},
        {9, L"This function is NOT supported by resistiv touchscreen!",
         L"Funktion wird durch resistive Touchscreens NICHT unterst\u00fctzt!"},
        {11, L"Error writing data to the touchdriver\nor function no supported!",
         L"Kein Schreiben zum Touchtreiber m\u00f6glich\noder Funktion nicht implementiert!"},
    };
    for (auto &c : cases) {
        // The id is streamed on failure because one loop covers all six entries.
        EXPECT_EQ(LoadStringIn(lib, c.id, kEnglish), c.english) << c.id;
        EXPECT_EQ(LoadStringIn(lib, c.id, kGerman), c.german) << c.id;
    }
    FreeLibrary(lib);
}

TEST(PelluxResources, VersionResource)
{
    std::wstring file = BesideTest(L"Pellux.dll");
    // Only the file name is pinned exactly; the product name and file version are just required to
    // exist, so a version bump does not break the test.
    EXPECT_EQ(VersionString(file, L"OriginalFilename"), L"Pellux.dll");
    EXPECT_FALSE(VersionString(file, L"ProductName").empty());
    EXPECT_FALSE(VersionString(file, L"FileVersion").empty());
}

}  // namespace
