// The projection window: a projection graph of a map with the axis window's tools, statistics of the
// projected points and, for a mean profile, a table of the means inside a rectangle.
#pragma once
#include "maps/AProfileStatistics.h"
#include "maps/Framekit_BaseWnd.h"

class APrjMapGraph;

class Framekit_PrjMapWnd : public Framekit_BaseWnd {
  DECLARE_DYNCREATE(Framekit_PrjMapWnd)
public:
  Framekit_PrjMapWnd();
  ~Framekit_PrjMapWnd() override;

  void amMenuParse(CMenu* popup) override;
  void* GetStatistics(TMinMax& range) override;
  void ShowStatInfo(void* record) override;

  APrjMapGraph* Graph();
  // The statistics of the projected points (or the mean profile) inside range; 0 without a graph.
  int ProjectionStatistics(TMinMax& range, AProfileStatistics& out);

  CString text;

protected:
  afx_msg void OnTable();
  DECLARE_MESSAGE_MAP()
};
