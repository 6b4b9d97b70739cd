/*
 * Hands the scratch file to the table before the table's window is created, so its rows are known
 * at the first draw, and prints that same table object.
 */
#include "page1/AMUVTableDlg.h"

#include <platcore/CWinApp.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(AMUVTableDlg, CDialog)
  ON_BN_CLICKED(IDC_UV_PRINT, OnPrint)
END_MESSAGE_MAP()

BOOL AMUVTableDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetParameters(path);
  table.UpDateControl("", this, IDC_PLACE1021, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL);
  return TRUE;
}

void AMUVTableDlg::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("UVWTable");
  out.SetPrintWindow(&table);
  printer.Printing(&out);
}
