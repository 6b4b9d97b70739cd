/*
 * Turns a table set by the caller before the dialog opens into a child control during
 * initialisation, and hands the same object to a print job on demand.
 */
#include "maps/Framekit_BTblDlg.h"

#include <platcore/CWinApp.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>

BEGIN_MESSAGE_MAP(Framekit_BTblDlg, CDialog)
ON_BN_CLICKED(IDC_FK_PRINT, OnPrint)
END_MESSAGE_MAP()

Framekit_BTblDlg::~Framekit_BTblDlg() {
  // The window goes first, while its object still exists.
  if (table && table->m_hWnd) table->DestroyWindow();
  delete table;
}

BOOL Framekit_BTblDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (table) table->UpDateControl("", this, place, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
  return TRUE;
}

void Framekit_BTblDlg::OnPrint() {
  if (!table) return;
  APrinter printer(AfxGetApp());
  APrintOut out(jobName);
  out.SetPrintWindow(table);
  printer.Printing(&out);
}
