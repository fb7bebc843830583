// Reads a module's resources in a chosen language, whatever the thread's language.
#pragma once
#include <windows.h>
#include <string>

// String `id` of `module` in `language` (MAKELANGID(...)); empty when absent.
std::wstring LoadStringIn(HMODULE module, UINT id, LANGID language);

// A value of the version resource's string table ("ProductName", "FileVersion", ...) of a file.
std::wstring VersionString(const std::wstring &file, const wchar_t *name);
