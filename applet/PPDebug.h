// Debug Touch page (raw events, commands to the frame).
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPDebug : public CPropertyPage {
public:
    enum { IDD = IDD_PPDEBUG };
    PPDebug() : CPropertyPage(IDD) {}
};
