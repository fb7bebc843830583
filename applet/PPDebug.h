// Debug Touch page: lists the raw touch events that a worker thread reads
// from the driver, signals overruns, and sends free-form commands to the frame.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

// Shared between the page and its reader; only `run` and `exitBeep` are
// written by the page while the reader runs.
struct DebugThreadBlock {
    CListBox *list;
    CButton *overrun;
    LONG exitBeep;      // 1 when "EXIT Beep" was checked at start
    volatile LONG run;  // 1 while the reader is to go on; written with interlocked calls
};

// The reader: polls the driver's event request until `run` is cleared. Returns 0.
UINT EventReaderThread(void *block);

// Test seam: the beep of overruns and EXIT events (nullptr: MessageBeep).
void SetDebugBeepForTest(BOOL(WINAPI *beep)(UINT type));

class PPDebug : public CPropertyPage {
public:
    enum { IDD = IDD_PPDEBUG };
    PPDebug() : CPropertyPage(IDD) {}
    ~PPDebug() override;

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnInitDialog() override;
    // Empties the list (Cancel of the sheet, and "&Reset").
    void OnReset() override;

    DebugThreadBlock m_block = {};
    HFONT m_commandFont = nullptr;

private:
    CButton m_overrun, m_exitBeep, m_stop, m_start;
    CEdit m_command;
    CListBox m_list;
    CWinThread m_reader;

    void OnStart();
    void OnStop();
    void OnResetButton() { OnReset(); }
    void OnSendMessage();
    void OnOverrunClicked();
    void OnPaint();
    void OnDestroy();
    // Ends the reader and waits for it, answering what it sends meanwhile.
    void EndReader();
    void FlashCommandField();

    DECLARE_MESSAGE_MAP()
};
