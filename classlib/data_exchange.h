// Data exchange and validation between a dialog's fields and its controls,
// as free functions over a small exchange object. A failed validation shows
// its message, focuses the control and stops the transfer: every later call
// on the same exchange does nothing.
#pragma once
#include <windows.h>
#include <string>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd *dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd *m_pDlgWnd;
    bool m_bSaveAndValidate;  // true: controls into fields (with validation)

    bool Failed() const { return m_failedId != 0; }
    UINT FailedId() const { return m_failedId; }
    UINT LastControlId() const { return m_lastId; }

    // The control `id` of the dialog, remembered for a following validation.
    HWND PrepareCtrl(UINT id);
    // Stops the transfer at the last prepared control and gives it the focus.
    void Fail();

private:
    UINT m_lastId = 0;
    UINT m_failedId = 0;
};

// Radio group starting at `firstId` (the buttons up to the next WS_GROUP):
// index of the checked button, -1 for none.
void DDX_Radio(CDataExchange &dx, UINT firstId, int &value);
// Check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange &dx, UINT id, int &value);
// Binds a control object to the control (subclassed, once).
void DDX_Control(CDataExchange &dx, UINT id, CWnd &control);
void DDX_Text(CDataExchange &dx, UINT id, std::wstring &value);
// Unsigned byte as decimal text; text that is no number in 0..255 fails
// with the range message for 0 and 255.
void DDX_Text(CDataExchange &dx, UINT id, BYTE &value);
// Range check of the field just exchanged (save direction only).
void DDV_MinMaxByte(CDataExchange &dx, BYTE value, BYTE minimum, BYTE maximum);

// Pure: parses an unsigned decimal number with optional surrounding blanks;
// false for anything else or above `limit`.
bool ParseUnsigned(const std::wstring &text, unsigned long limit, unsigned long *value);
// Pure: "%1"/"%2" of `pattern` replaced by the two numbers.
std::wstring FormatRange(const std::wstring &pattern, long minimum, long maximum);
// Shows the class library's range message with the limits filled in.
void ShowRangeMessage(long minimum, long maximum);
