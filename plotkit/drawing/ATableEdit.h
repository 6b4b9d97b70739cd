// The in-place controls of the grid table: a one-line text editor and a drop-down list over a cell. The table
// creates, closes and owns them; they hand focus loss and the keys that commit an edit back to the table.
#pragma once
#include <platcore/CWnd.h>

class ATableWnd;

class ATableEdit : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, "EDIT", "", style | WS_CHILD, rect, parent, id);
  }
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end); }
  BOOL GetModify() const { return SendMessage(EM_GETMODIFY) != 0; }
  void SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, (WPARAM)modified); }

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

class ATableCombo : public CWnd {};
