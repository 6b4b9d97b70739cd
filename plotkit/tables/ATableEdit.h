// The in-place controls of the grid table: a one-line text editor and a drop-down list over a cell. The table
// creates, closes and owns them; they hand focus loss and the keys that commit an edit back to the table.
#pragma once
#include <platgui/CComboBox.h>
#include <platgui/CEdit.h>

class ATableWnd;

class ATableEdit : public CEdit {
protected:
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnTakeFocus(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

private:
  friend class ATableWnd;
  ATableWnd* table() const;
};

class ATableCombo : public CComboBox {
protected:
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};
