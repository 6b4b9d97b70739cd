// The profile window: the samples of a cross-section file against their abscissa, with the axis window's
// tools, statistics of a profile and a table of the samples inside a rectangle.
#pragma once
#include "maps/AProfileStatistics.h"
#include "maps/Framekit_BaseWnd.h"

class ACrossSecGraph;

class Framekit_CrossSecWnd : public Framekit_BaseWnd {
  DECLARE_DYNCREATE(Framekit_CrossSecWnd)
public:
  Framekit_CrossSecWnd();
  ~Framekit_CrossSecWnd() override;

  // A new axis with the profile graph of file (order -1: no fit) under the header.
  void SetParameters(const CString& file, const CString& header, int order);

  void amMenuParse(CMenu* popup) override;
  void SetSelRectInfo() override;
  void SendAboutRect(ARect<double>& r) override { Framekit_BaseWnd::SendAboutRect(r); }
  void* GetStatistics(TMinMax& range) override;
  void ShowStatInfo(void* record) override;

  ACrossSecGraph* Graph();
  // The statistics of the samples inside range; 0 when the file cannot be read.
  int ProfileStatistics(TMinMax& range, AProfileStatistics& out);
  // The region-bar range of "Table...": bounds within 1e-14 of the axis' ends take the ends.
  TMinMax TableRange();

  CString text;

protected:
  afx_msg void OnTable();
  DECLARE_MESSAGE_MAP()
};

// A bound within 1e-14 of the matching end of the shown range takes that end.
void SnapToRange(TMinMax& r, const TMinMax& shown);
