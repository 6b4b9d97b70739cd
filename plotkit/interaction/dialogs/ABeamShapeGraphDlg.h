// "Beam graphic": an axis window without an axis.
#pragma once
#include <platgui/CDialog.h>

#include "windows/AAxisWnd.h"

class ABeamShapeGraphDlg : public CDialog {
public:
  enum { IDD = 10011, IDC_GRAPH = 1008 };
  explicit ABeamShapeGraphDlg(CWnd* parent = nullptr);

  AAxisWnd axisWnd;

protected:
  BOOL OnInitDialog() override;
};
