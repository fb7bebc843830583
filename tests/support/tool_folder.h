// A scratch folder under %TEMP% for running a copy of a tool in other
// surroundings; removed with everything in it when the object goes.
#pragma once
#include <string>

class ToolFolder {
public:
    explicit ToolFolder(const std::wstring &name);
    ~ToolFolder();
    ToolFolder(const ToolFolder &) = delete;
    ToolFolder &operator=(const ToolFolder &) = delete;

    const std::wstring &path() const { return path_; }
    std::wstring File(const std::wstring &name) const { return path_ + L"\\" + name; }
    // Copies `source` into the folder as `name`.
    bool Add(const std::wstring &source, const std::wstring &name);

private:
    std::wstring path_;
};
