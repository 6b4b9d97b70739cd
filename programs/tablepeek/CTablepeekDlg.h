// The table viewer's dialog: the list of a FITS-IDI file's units and, for the unit chosen, its header cards as
// text or its rows as a grid ("Show as data"). The views follow the dialog's size.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <platgui/CEdit.h>
#include <platgui/CListBox.h>
#include <interaction/dialogs/AResizeDlg.h>

#include "AIDIpieFile.h"
#include "AIDIpieTbl.h"

class CTablepeekDlg : public AResizeDlg {
public:
  explicit CTablepeekDlg(CWnd* parent = nullptr);

  CString m_path;                 // set before the dialog runs
  AIDIpieFile* m_file = nullptr;  // set before the dialog runs, not owned
  CListBox m_list;
  APtrArray<CEdit*> m_headers{0, 0, 256};     // one header view per unit
  APtrArray<AIDIpieTbl*> m_grids{0, 0, 256};  // one grid per unit; null where it could not be created
  int m_shown = 0;

  // The view of unit i that the check box asks for (its grid or its header view); null when there is none.
  CWnd* ViewOf(int i);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The client area grew by dx, dy: the list grows in height, the check box moves down, the views grow.
  void ReSizeChilds(int dx, int dy) override;

  afx_msg void OnSelChangeList();
  afx_msg void OnShowData();
  DECLARE_MESSAGE_MAP()

private:
  bool ShowingData();
  void ShowUnit(int i, bool show);

  HICON icon_ = nullptr;
};
