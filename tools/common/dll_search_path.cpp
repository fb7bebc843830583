/*
 * Builds a ';'-separated list of folders in the system's library search order, leaves out the
 * current directory and keeps only absolute PATH entries.
 */
#include "dll_search_path.h"

namespace {

bool IsAbsolute(const std::string &dir)
{
    // "C:\x", "C:/x" and "\\server" count as absolute; the drive-relative "C:x" and plain "bin" do
    // not.
    bool drive = dir.size() >= 3 && dir[1] == ':' && (dir[2] == '\\' || dir[2] == '/');
    bool unc = dir.size() >= 2 && dir[0] == '\\' && dir[1] == '\\';
    return drive || unc;
}

void Append(std::string &list, const std::string &dir)
{
    if (dir.empty())
        return;
    if (!list.empty())
        list += ';';
    list += dir;
}

}  // namespace

std::string DllSearchPathWithoutCurrentDir(const std::string &programDir, const std::string &systemDir,
                                           const std::string &windowsDir, const std::string &pathVariable)
{
    std::string list;
    Append(list, programDir);
    Append(list, systemDir);
    if (!windowsDir.empty())
        Append(list, windowsDir + "\\System");
    Append(list, windowsDir);
    size_t start = 0;
    // The <= makes a PATH that ends in ';' (or an empty PATH) still give a last, empty piece,
    // which IsAbsolute drops.
    while (start <= pathVariable.size()) {
        size_t end = pathVariable.find(';', start);
        if (end == std::string::npos)
            end = pathVariable.size();
        std::string dir = pathVariable.substr(start, end - start);
        if (IsAbsolute(dir))
            Append(list, dir);
        start = end + 1;
    }
    return list;
}
