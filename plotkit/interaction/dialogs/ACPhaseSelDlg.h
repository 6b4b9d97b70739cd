// "Select close phases": the reference telescope and the triangles through it with a tick each. The caller
// fills the members before DoModal and reads the triangle list afterwards; a list the dialog makes when it is
// given none is left to the caller.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>

#include "interaction/tables/AMark3TlscTable.h"

class A3Tlscs;
class ABaseLine;
class AUVXAntenns;

class ACPhaseSelDlg : public CDialog {
public:
  enum { IDD = 10014, IDC_REF_TLSC = 1032, IDC_TRIANGLES = 1008 };
  explicit ACPhaseSelDlg(UINT templateId = IDD, CWnd* parent = nullptr);

  // The antennas with a baseline not left out, ascending (the caller deletes the list).
  AArray<char>* GetTlscMap() const;

  CComboBox refCombo;
  A3Tlscs* triangles = nullptr;
  ABaseLine* baselines = nullptr;
  AUVXAntenns* antennas = nullptr;
  int32_t refTlsc = 1;
  AMark3TlscTable table;
  AArray<char> tlscIds;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnTlscChange();
  DECLARE_MESSAGE_MAP()
};
