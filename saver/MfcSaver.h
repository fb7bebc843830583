// CMfcSaver: the saver window of Dimlume.scr. It holds the eight settings
// and reads and writes them; the backlight control builds on it.
#pragma once
#include "ScreenSaverWnd.h"
#include "saver_settings.h"

class CMfcSaver : public CScreenSaverWnd, public SaverSettings {
public:
    // Settings in the registry, HKEY_CURRENT_USER Software\Tessarin\VarnoSaver.
    void WriteSettings() override;
    void ReadSettings() override;
};
