// An edit box for a file path with a small browse button inside its right edge: the button opens an open or
// save dialog, the companion box follows the chosen name with its own extension, and a name without an
// extension gets the default one when the box loses the focus.
#pragma once
#include <platcore/CString.h>
#include <platcore/uihooks.h>
#include <platgui/CButton.h>
#include <platgui/CEdit.h>
#include <platgui/CToolTipCtrl.h>

#define IDC_EDITFILE_BROWSE 10001

class CEditFile : public CEdit {
  DECLARE_DYNCREATE(CEditFile)
public:
  CEditFile() = default;

  bool m_bOpen = false;  // true: an open dialog; false: a save dialog
  CString m_defExt;
  DWORD m_flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  CString m_filter = "All files(*.*)|*.*||";
  CString m_title;
  CEditFile* m_companion = nullptr;

  CButton& BrowseButton() { return browse_; }

protected:
  void PreSubclassWindow() override;
  afx_msg void OnBrowse();
  afx_msg BOOL OnTextChange();
  afx_msg LRESULT OnSetText(WPARAM, LPARAM);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnEnable(BOOL enable);
  DECLARE_MESSAGE_MAP()

private:
  // The box's own tip holds its whole text while the text does not fit.
  void updateTip();

  CButton browse_;
  CToolTipCtrl tip_;
};
