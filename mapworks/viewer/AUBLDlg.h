// "Baselines": the baselines of one source of the viewed file.
#pragma once
#include <platgui/CDialog.h>

#include "interaction/tables/ABLTable.h"
#include "viewer/ViewerIds.h"

class ABaseLine;

class AUBLDlg : public CDialog {
public:
  enum { IDD = IDD_UV_BASELINES, IDC_TABLE = 1028 };
  explicit AUBLDlg(ABaseLine* baselines, CWnd* parent = nullptr);
  ABLTable& Table() { return table; }

protected:
  BOOL OnInitDialog() override;
  ABaseLine* baselines;
  ABLTable table;
};
