// "Baselines selection": the baselines of the current source with a check box each (marked = valid).
#pragma once
#include <platgui/CDialog.h>

#include "interaction/tables/AMarkBLTable.h"
#include "res/resource.h"

class ABaseLine;

class ABLDlg : public CDialog {
public:
  enum { IDD = IDD_BASELINES };
  explicit ABLDlg(ABaseLine* set, CWnd* parent = nullptr);

  AMarkBLTable table;

protected:
  BOOL OnInitDialog() override;
  ABaseLine* set_;
};
