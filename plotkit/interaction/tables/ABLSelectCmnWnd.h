// A pane with the baseline mark table over the caller's baselines and a "Telescopes..." button below it that
// turns a choice of telescopes into baseline ticks.
#pragma once
#include <cstdint>

#include <platgui/CButton.h>

#include "interaction/tables/AMarkBLTable.h"
#include "windows/ABWindow.h"

class ABaseLine;
class AUVXAntenns;

class ABLSelectCmnWnd : public ABWindow {
public:
  enum { IDC_TELESCOPES = 100, IDC_BASELINES = 101 };

  ABLSelectCmnWnd();
  ~ABLSelectCmnWnd() override;

  void SetParameters(ABaseLine* baselines, AUVXAntenns* antennas);
  void ReConstruct(const ASelectRect& unused);
  // 1 when a baseline is selected, else the message "No baselines selected." and 0.
  int IsValidClose(int showMessages);
  AMarkBLTable& Table() { return table; }

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

  int32_t framed = 1;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTelescope();
  DECLARE_MESSAGE_MAP()

  AMarkBLTable table;
  CButton tlscButton;
  ABaseLine* baselines = nullptr;
  AUVXAntenns* antennas = nullptr;
};
