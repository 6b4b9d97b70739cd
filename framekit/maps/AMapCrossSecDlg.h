// "Cross section": the vertex table of the line being drawn, and whether the profile gets a polynomial fit and
// of which order. Modeless; closing it cancels the line.
#pragma once
#include <platgui/CDialog.h>

#include "maps/AMapCrossSecTbl.h"
#include "maps/MapIds.h"

class AMapCrossSecDlg : public CDialog {
public:
  enum { IDD = IDD_FK_CROSS_SECTION };
  explicit AMapCrossSecDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  // The numbers of a program's own form of the dialog: template, table place, fit box, order edit, and the
  // command that cancels the line in the parent.
  struct Ids {
    UINT dialog, place, check, edit, cancel;
  };
  void SetIds(const Ids& i) { ids = i; }
  const Ids& GetIds() const { return ids; }

  // -1 without the fit, else the order typed.
  int GetOrder();
  int IsOpen() const { return m_hWnd && ::IsWindow(m_hWnd) ? 1 : 0; }

  AMapCrossSecTbl table;
  int order = 1;

private:
  Ids ids{IDD, IDC_FK_PLACE, IDC_FK_CHECK, IDC_FK_EDIT, ID_FK_CANCEL};

protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};
