// The class library's range message in the user's language.
#include <gtest/gtest.h>

#include "box_answerer.h"
#include "classlib.h"
#include "classlib_fixture_ids.h"

namespace {

// The module's application object; the class library takes the caption of its message boxes from
// it.
CWinApp theApp;

class ByteDialog : public CDialog {
public:
    ByteDialog() : CDialog(IDD_FIXTURE_FIELDS) {}
    BYTE value = 0;
    bool transferred = true;
    void DoDataExchange(CDataExchange &dx) override
    {
        DDX_Text(dx, IDC_FIXTURE_BYTE, value);
        DDV_MinMaxByte(dx, value, 1, 255);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Posting rather than calling lets Check run from the modal loop once the dialog is fully
        // up, so EndDialog ends a running DoModal.
        PostMessage(WM_APP);
        return TRUE;
    }
    void Check()
    {
        SetDlgItemText(IDC_FIXTURE_BYTE, L"0");
        // "0" is below the minimum of 1, so the range check fails, UpdateData returns false and
        // the one box the test reads is shown.
        transferred = UpdateData(true);
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
const MessageMapEntry ByteDialog::messageEntries[] = {
    MapMessage(WM_APP, Handler<&ByteDialog::Check>),
};
IMPLEMENT_MESSAGE_MAP(ByteDialog, CDialog)

TEST(ClassLibLanguage, RangeMessageInTheUsersLanguage)
{
    BoxAnswerer answerer;
    ByteDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.transferred);
    ASSERT_EQ(answerer.Boxes().size(), 1u);
#ifdef CLASSLIB_GERMAN
    EXPECT_EQ(answerer.Boxes()[0].text, L"Bitte geben Sie eine ganze Zahl zwischen 1 und 255 ein.");
#else
    EXPECT_EQ(answerer.Boxes()[0].text, L"Please enter an integer between 1 and 255.");
#endif
}

}  // namespace
