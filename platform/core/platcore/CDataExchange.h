// The state of one UpdateData pass: direction, the dialog, and whether a check failed.
#pragma once
#include "handles.h"

class CWnd;

class CDataExchange {
public:
  CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}
  BOOL m_bSaveAndValidate;  // TRUE: controls to members (with validation)
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
  BOOL m_bFailed = FALSE;  // set by Fail; later exchanges of the pass do nothing

  HWND PrepareCtrl(int id);  // the control's handle (null when missing); remembers it for Fail
  HWND PrepareEditCtrl(int id);
  // A failed validation: focus goes back to the last control, UpdateData returns FALSE.
  void Fail();
};
