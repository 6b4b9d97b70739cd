// "UV-Plane": the coverage of the UV scratch file as a graph, its point count, and its table; OK accepts it.
#pragma once
#include <platgui/CDialog.h>
#include <windows/AAxisWnd.h>
#include <windows/AStatic.h>

#include "model/AMFreqSetup.h"

class AMUVPlaneDlg : public CDialog {
public:
  enum { IDD = 140 };
  AMUVPlaneDlg(const CString& scratchPath, int points, const AMFreqSetup& setup, CWnd* parent = nullptr)
      : CDialog(IDD, parent), path(scratchPath), count(points), freq(setup) {}

  CString path;
  int count;
  AMFreqSetup freq;
  AAxisWnd axisWnd;
  AStatic points;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnTable();
  DECLARE_MESSAGE_MAP()
};
