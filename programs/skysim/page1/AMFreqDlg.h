// "Set frequency...": edits its own copy of a frequency setup (reference, IFs, channels, offsets and widths per
// setup row) through its two tables and small dialogs; the caller takes the copy after IDOK.
#pragma once
#include <platgui/CDialog.h>
#include <windows/AStatic.h>

#include "model/AMFreqSetup.h"
#include "page1/AMFreqIDTable.h"
#include "page1/AMFreqTable.h"

class AMFreqDlg : public CDialog {
public:
  enum { IDD = 129 };
  explicit AMFreqDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  AMFreqSetup setup;
  int curRow = 0;
  int curIF = 0;
  AMFreqIDTable idTable;
  AMFreqTable freqTable;
  AStatic statics[6];

  // The actions of the buttons and menus (also driven by tests).
  void ShowIF(int n);  // n from 1
  void SetOffset();
  void SetWidth();
  void SetStep();
  void Command(UINT id);
  void LoadFromZID(const CString& path);

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void ShowCounts();
  void RefreshTables(int freqCol = 0);
  afx_msg void OnRefSet();
  afx_msg void OnIFsSet();
  afx_msg void OnChannelsSet();
  afx_msg void OnOffsetSet() { SetOffset(); }
  afx_msg void OnWidthSet() { SetWidth(); }
  afx_msg void OnLoad();
  DECLARE_MESSAGE_MAP()
};
