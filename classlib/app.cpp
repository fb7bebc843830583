/*
 * Keeps one module-wide pointer to the most recently constructed CWinApp, which AfxGetApp,
 * AfxWinInit and AfxMessageBox read. The instance handle comes from the linker's __ImageBase, so
 * it names the module this code is linked into. Captions come from the application title, which is
 * derived from that module's file name. Resource strings are loaded from the same module.
 */
#include "app.h"

// The linker places __ImageBase at the module's load address, and that address is the module's
// HINSTANCE.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
CWinApp *g_app = nullptr;
}

std::wstring TitleFromModulePath(const std::wstring &path)
{
    // Both separators count, and only the last dot is cut: "a/b.c.d" gives "b.c".
    size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

UINT WithDefaultIcon(UINT type)
{
    // Any icon bits already in the type are kept unchanged. Only a type with no icon gets
    // MB_ICONEXCLAMATION.
    return (type & MB_ICONMASK) ? type : (type | MB_ICONEXCLAMATION);
}

HINSTANCE AfxGetInstanceHandle()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

CWinApp::CWinApp() : m_hInstance(AfxGetInstanceHandle())
{
    // The buffer starts empty, so if GetModuleFileNameW writes nothing the title stays empty.
    wchar_t path[MAX_PATH] = L"";
    ::GetModuleFileNameW(m_hInstance, path, MAX_PATH);
    m_title = TitleFromModulePath(path);
    // A later construction replaces the registered application.
    g_app = this;
}

CWinApp::~CWinApp()
{
    // The pointer is cleared only while it still points to this object, so destroying an older
    // application leaves a newer one registered.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    if (m_helpFilePath.empty())
        return FALSE;
    return ::WinHelpW(::GetActiveWindow(), m_helpFilePath.c_str(), command, data);
}

CWinApp *AfxGetApp()
{
    return g_app;
}

bool AfxWinInit(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    if (!g_app)
        return false;
    // A null instance keeps the handle from __ImageBase.
    if (instance)
        g_app->m_hInstance = instance;
    return true;
}

void AfxWinTerm() {}

std::wstring LoadResourceString(UINT id)
{
    const wchar_t *text = nullptr;
    // A buffer size of 0 makes LoadStringW store a read-only pointer into the resource instead of
    // copying the text. That text is not null-terminated, so the returned length bounds the copy.
    int length = ::LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

int AfxMessageBox(const std::wstring &text, UINT type)
{
    // With no application registered, the caption is empty.
    std::wstring title = g_app ? g_app->m_title : std::wstring();
    return ::MessageBoxW(::GetActiveWindow(), text.c_str(), title.c_str(), WithDefaultIcon(type));
}

int AfxMessageBox(UINT stringId, UINT type)
{
    return AfxMessageBox(LoadResourceString(stringId), type);
}
