// Debug Touch page: lists the raw touch events that a worker thread reads
// from the driver, signals overruns, and sends free-form commands to the frame.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"
#include "reader_run.h"

// How long the reader may take to close its handle on the driver before the
// bus device goes (the search, "Disable Driver", a port change saved).
constexpr DWORD kReaderCloseBeforeBusMs = 500;

class PPDebug : public CPropertyPage {
public:
    enum { IDD = IDD_PPDEBUG };
    PPDebug() : CPropertyPage(IDD) {}
    ~PPDebug() override;

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnInitDialog() override;
    // Empties the list (Cancel of the sheet, and "&Reset").
    void OnReset() override;

    HFONT m_commandFont = nullptr;

    // Stops the reader and waits up to `waitMs` in all for it and for every
    // reader let go of before it ended (this page's or an earlier sheet's)
    // to close the device, the buttons back to idle; false when one has not
    // ended by then (its request still held by the driver), which it does
    // by itself later.
    bool EndReaderBefore(DWORD waitMs);

private:
    CButton m_overrun, m_exitBeep, m_stop, m_start;
    CEdit m_command;
    CListBox m_list;
    ReaderRun *m_run = nullptr;  // the page's reference; lines are taken from it until the next Start

    void OnStart();
    void OnStop();
    void OnResetButton() { OnReset(); }
    void OnSendMessage();
    void OnOverrunClicked();
    void OnPaint();
    void OnDestroy();
    // The reader's lines go into the list in batches, paced by ShowPause:
    // each batch costs one drawing of the list, however many lines it holds.
    void OnLinesReady();
    void OnTimer(UINT id);
    void ShowLines();
    DWORD m_shownAt = 0;
    size_t m_lastBatch = 0;
    bool m_showPending = false;
    // Stops the reader and waits up to `waitMs` for it to end, answering
    // what it sends meanwhile; then lets go of it, or, when it has not ended,
    // leaves it to KeepReaderUntilEnded. True when it ended.
    bool EndReader(DWORD waitMs);
    void ShowIdle();
    void FlashCommandField();

    DECLARE_MESSAGE_MAP()
};
