// Info page: versions, touch type, the product and the maker's links.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"
#include "url_label.h"

class PPVarno : public CPropertyPage {
public:
    enum { IDD = IDD_PPVARNO };
    PPVarno() : CPropertyPage(IDD) {}

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

private:
    CUrlLabel m_web, m_mail;

    void OnWebClicked();
    void OnMailClicked();

    DECLARE_MESSAGE_MAP()
};
