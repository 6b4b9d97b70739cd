/*
 * The platform's own Properties handling runs first, so the refresh command sent after it counts
 * pages with the new printer settings.
 */
#include "print/APrintDialog.h"

#include "print/APrintOut.h"

IMPLEMENT_DYNAMIC(APrintDialog, CPrintDialog)

BEGIN_MESSAGE_MAP(APrintDialog, CPrintDialog)
  ON_BN_CLICKED(IDC_PRINT_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

APrintDialog::APrintDialog(CWnd* parent) : CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, parent) {}

void APrintDialog::OnProperties() {
  Default();
  SendMessage(WM_COMMAND, IDC_APRINT_REFRESH);
}
