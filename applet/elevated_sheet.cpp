/*
 * Builds the rundll32 command that opens this applet's sheet in a process of its own and starts it
 * elevated through a replaceable ShellExecuteEx. Failures can be shown with the system's message
 * text.
 */
#include "elevated_sheet.h"
#include "app.h"

namespace {
// Stays null until a test sets it; OpenElevatedSheet then uses ShellExecuteExW.
ShellExecuteExFn g_shellExecute = nullptr;
}  // namespace

SheetCommand ElevatedSheetCommand(const std::wstring &systemDir, const std::wstring &appletPath)
{
    // The quotes keep an applet path with spaces as one argument to Control_RunDLL.
    return {systemDir + L"\\rundll32.exe", L"shell32.dll,Control_RunDLL \"" + appletPath + L"\""};
}

DWORD OpenElevatedSheet(HWND owner)
{
    std::wstring systemDir = SystemFolderW();
    // Without the system folder no full path to rundll32 can be built.
    if (systemDir.empty())
        return ERROR_PATH_NOT_FOUND;
    SheetCommand command = ElevatedSheetCommand(systemDir, ModulePathW(AfxGetInstanceHandle()));
    return StartElevated(g_shellExecute ? g_shellExecute : ShellExecuteExW, owner, command.program,
                         command.parameters, nullptr);
}

void ShowStartFailure(DWORD error)
{
    wchar_t *text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // A zero length means the system gave no text for the code, so the number alone is shown, e.g.
    // "Error 5".
    std::wstring message = length ? std::wstring(text, length) : L"Error " + std::to_wstring(error);
    // FormatMessageW allocated the buffer, so it is freed with LocalFree.
    if (text)
        LocalFree(text);
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

void SetShellExecuteForTest(ShellExecuteExFn shellExecute)
{
    g_shellExecute = shellExecute;
}
