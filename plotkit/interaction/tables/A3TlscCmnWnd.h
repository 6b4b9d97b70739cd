// A pane with the reference telescope ("Reference telescope" and a list of the telescopes) above the table
// of the triangles through it; choosing another reference telescope rebuilds the caller's triangle list.
#pragma once
#include <foundation/AArray.h>

#include "interaction/tables/AMark3TlscTable.h"
#include "interaction/tables/KitControls.h"
#include "windows/ABWindow.h"

class A3Tlscs;
class ABaseLine;
class AUVXAntenns;

class A3TlscCmnWnd : public ABWindow {
public:
  enum { IDC_REF_TLSC = 100, IDC_REF_LABEL = 101, IDC_TRIANGLES = 102 };

  A3TlscCmnWnd();
  ~A3TlscCmnWnd() override;

  void SetParameters(A3Tlscs& triangles, int& refTlsc, ABaseLine* baselines, AUVXAntenns* antennas);
  void SetCBData();
  // 1 when a triangle is selected, else the message "No closure phases selected." and 0.
  int IsValidClose(int showMessages);

  AMark3TlscTable& Table() { return table; }
  CComboBox& RefCombo() { return refCombo; }

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSelChangeAs();
  DECLARE_MESSAGE_MAP()

  APaneStatic label;
  CComboBox refCombo;
  AMark3TlscTable table;
  AArray<char> tlscIds;
  A3Tlscs* triangles = nullptr;
  ABaseLine* baselines = nullptr;
  AUVXAntenns* antennas = nullptr;
  int* refTlsc = nullptr;
};

// The antennas of the baselines that have a baseline not left out, ascending (the caller deletes the list).
AArray<char>* UsableTelescopes(const ABaseLine* baselines);
// Fills a list with "<name> #<number>" for every antenna of ids and selects the reference telescope.
void FillTelescopeList(CComboBox& list, const AArray<char>& ids, AUVXAntenns* antennas, int reference);
