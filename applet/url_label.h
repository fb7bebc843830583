// A static that draws its text as an underlined blue link with a hand cursor.
#pragma once
#include <string>
#include "classlib.h"

class CUrlLabel : public CStatic {
private:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// Test seam over the shell call that opens a link (ShellExecuteW's shape).
using OpenLinkFn = HINSTANCE(WINAPI *)(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                                      LPCWSTR directory, INT show);
void SetOpenLinkForTest(OpenLinkFn open);  // nullptr: ShellExecuteW
OpenLinkFn CurrentOpenLink();
