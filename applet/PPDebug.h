// Debug Touch page: lists the raw touch events that a worker thread reads
// from the driver, signals overruns, and sends free-form commands to the frame.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"
#include "event_reader.h"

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
    DebugHandOver m_handOver;  // outlives the reader, which is joined first
    CWinThread m_reader;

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
    // Ends the reader and waits for it, answering what it sends meanwhile.
    void EndReader();
    void FlashCommandField();

    DECLARE_MESSAGE_MAP()
};
