// The folders a library is looked up in, as the system would, but without
// the current directory.
#pragma once
#include <string>

// Program folder, system folder, 16-bit system folder, Windows folder, then
// the absolute entries of PATH, separated by ';'. Relative PATH entries
// (".", "bin") are left out: they would name the current directory again.
std::string DllSearchPathWithoutCurrentDir(const std::string &programDir, const std::string &systemDir,
                                           const std::string &windowsDir, const std::string &pathVariable);
