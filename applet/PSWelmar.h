// The sheet "Touch Properties": owns the seven pages and adds those that the
// platform and the frame call for.
#pragma once
#include <string>
#include "PPConfig.h"
#include "PPDebug.h"
#include "PPDisplay.h"
#include "PPIrTouch.h"
#include "PPResTouch.h"
#include "PPSettings.h"
#include "PPVarno.h"
#include "classlib.h"

class PSWelmar : public CPropertySheet {
public:
    // Builds the sheet and chooses its pages (reads the frame's identity).
    explicit PSWelmar(const std::wstring &caption, HWND parent = nullptr);
    ~PSWelmar() override;

    BOOL OnInitDialog() override;

    // Declaration order is the pages' construction order.
    PPResTouch m_resTouch;
    PPIrTouch m_irTouch;
    PPDisplay m_display;
    PPSettings m_settings;
    PPConfig m_config;
    PPDebug m_debug;
    PPVarno m_varno;

private:
    HICON m_icon = nullptr;
    void ChoosePages();
    void OnApplyNow();
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};

// Test seam over the help call (WinHelp of the application's help file).
using HelpFn = void (*)(const std::wstring &helpFile, DWORD context);
void SetHelpForTest(HelpFn help);  // nullptr: the application's WinHelp
