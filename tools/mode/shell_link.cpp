/*
 * Builds a shortcut through the shell link COM object and saves it through IPersistFile to the
 * path that the caller's callback gives. COM is initialized around the call and uninitialized only
 * when that initialization succeeded.
 */
#include "shell_link.h"
#include <windows.h>
#include <shobjidl.h>
#include <vector>

namespace {

ShortcutResult SaveLink(IShellLinkA *link, const std::string &target, const std::string &description,
                        const std::function<bool(std::string &)> &linkPath)
{
    link->SetPath(target.c_str());
    link->SetDescription(description.c_str());
    IPersistFile *file = nullptr;
    // Without IPersistFile nothing can be saved, and the callback is never asked for a path.
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))))
        return ShortcutResult::SaveFailed;
    ShortcutResult result = ShortcutResult::SaveFailed;
    std::string path;
    if (!linkPath(path)) {
        result = ShortcutResult::NoFolder;
    } else {
        // The path is ANSI text; IPersistFile takes UTF-16.
        int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
        std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
        if (length > 0 && MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length) > 0 &&
            SUCCEEDED(file->Save(wide.data(), TRUE)))
            result = ShortcutResult::Saved;
    }
    file->Release();
    return result;
}

}  // namespace

ShortcutResult WriteShortcut(const std::string &target, const std::string &description,
                             const std::function<bool(std::string &)> &linkPath)
{
    HRESULT com = CoInitialize(nullptr);
    IShellLinkA *link = nullptr;
    ShortcutResult result = ShortcutResult::NoShellLink;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void **>(&link)))) {
        result = SaveLink(link, target, description, linkPath);
        link->Release();
    }
    // S_FALSE, returned when the thread already has COM, also counts as success and needs its own
    // CoUninitialize; a failed initialization does not.
    if (SUCCEEDED(com))
        CoUninitialize();
    return result;
}
