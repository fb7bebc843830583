/*
 * The first call constructs the application object and its panel.
 */
#include "applet_app.h"

BOOL CMyCplAppApp::InitInstance()
{
    m_helpFilePath = L"corvane.hlp";
    return TRUE;
}

CMyCplAppApp &TheApplet()
{
    static CMyCplAppApp app;
    return app;
}
