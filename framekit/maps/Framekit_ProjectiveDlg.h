// "Projection parameters": the kind of projection, the angle of a rotated axis and the mean flag.
#pragma once
#include <platgui/CDialog.h>

#include "maps/MapIds.h"

class Framekit_ProjectiveDlg : public CDialog {
public:
  enum { IDD = IDD_FK_PROJECTION };
  explicit Framekit_ProjectiveDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  double angle = 0;  // degrees, -180 ... 180
  int kind = 0;      // 0 "Axis X", 1 "Axis Y", 2 "Radius", 3 "Rotate axis"
  int mean = 0;

protected:
  // A program's own form of the dialog: its template, the angle's label and the "Mean" box; the kind list and
  // the angle edit keep their numbers.
  Framekit_ProjectiveDlg(UINT templateId, UINT labelId, UINT meanId, CWnd* parent)
      : CDialog(templateId, parent), labelID(labelId), meanID(meanId) {}
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSelChangeKind();
  DECLARE_MESSAGE_MAP()

  UINT labelID = IDC_FK_PLACE, meanID = IDC_FK_CHECK;
};
