// The applet's application object: holds the panel.
#pragma once
#include "classlib.h"
#include "my_panel.h"

class CMyCplAppApp : public CWinApp {
public:
    BOOL InitInstance() override;
    CMyPanel m_panel;
};

CMyCplAppApp &TheApplet();
