// CMfcSaver: the saver window of Dimlume.scr. It holds the eight settings
// and reads and writes them; the backlight control builds on it.
#pragma once
#include "ScreenSaverWnd.h"
#include "saver_settings.h"

class CMfcSaver : public CScreenSaverWnd, public SaverSettings {
public:
    // Set when closing has begun: timer steps that come later do nothing.
    int32_t m_bClosing = 0;
    // The phase of the schedule (SaverPhase: Dimmed, AwaitingWindow, Inverted, Dark).
    int32_t m_nPhase = 0;
    // Set by each display power command; the close request that follows it is dropped.
    int32_t m_bIgnoreNextClose = 0;
    // Set once the backlight is off and settled: only then is the inverted
    // image painted. The window is repainted when it grows over the screen,
    // before that; inverting there too would turn the image back.
    int32_t m_bInvertedDue = 0;

    // Settings in the registry, HKEY_CURRENT_USER Software\Tessarin\VarnoSaver.
    void WriteSettings() override;
    void ReadSettings() override;

    // Backlight control and schedule (MfcSaverControl.cpp).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC *dc) override;
    void OnSaverStart() override;
    void OnTimer(UINT id);
    void OnClose();
    // The session ends (log-off, shutdown): closes as a close request does,
    // and waits for the restore, since the process may end right after.
    LRESULT OnEndSession(WPARAM ending, LPARAM);
    // The worker's reports: the request that the named step waits for is done.
    void OnDimmed();
    void OnSwitchedOff();
    void OnDarkSent();
    // Without the worker's thread: runs the queued requests, and then the
    // close that waited for the restore.
    void OnRunRequests();

    // After the run: full intensity unless already asked for, and the
    // requests still queued done, within a bound.
    static void FinishRequests();

    // The low-level hooks: they end the saver on input, whatever window has it.
    static LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM info);
    static LRESULT CALLBACK KeyboardHookProc(int code, WPARAM message, LPARAM info);

private:
    void RemoveHooks();
    // The close that a hook's input asks for; true when the event is swallowed.
    bool CloseFromHook();
    // Queues one request for the worker; `doneMessage` comes back after it and its settling.
    static void Request(BYTE intensity, DWORD settleMs, UINT doneMessage);
    static void QueueRestore();

    DECLARE_MESSAGE_MAP()
};
