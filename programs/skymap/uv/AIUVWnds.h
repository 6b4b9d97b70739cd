// The visibility windows of the imager: the UV plane coloured by a visibility part, a visibility part against u,
// v, w, a rotated axis, the radius or time, and the UV coverage of the files handed over by the multi-frequency
// program ("From MFS"). Each hosts one graph that scans the file anew for every drawing.
#pragma once
#include <axes/AAxisColorOP.h>
#include <foundation/AArray.h>

#include "maps/AIBaseWnd.h"
#include "uv/AIMfsHandOff.h"
#include "uv/AIUVGraphs.h"
#include "workspace/AIVisParam.h"

class AUVPlaneWnd : public AIBaseWnd {
  DECLARE_DYNCREATE(AUVPlaneWnd)
public:
  AUVPlaneWnd() = default;

  // colorOP is copied into the axis for value kinds other than 4 (may be null).
  void SetParameters(const CString& path, int source, int setup, const AIVisParam& param, int valueKind,
                     const AAxisColorOP* colorOP);
  int GetAWindowType() override { return 15; }
  void amMenuParse(CMenu* popup) override;
  void SetSelRectInfo() override;
  AUVPlaneGraph* Graph() const;
  // "Table...": the points of the region bar's rectangle; 0 when nothing was shown.
  int ShowTable();

protected:
  afx_msg void OnTable() { ShowTable(); }
  DECLARE_MESSAGE_MAP()
};

class AIUVWTWnd : public AIBaseWnd {
  DECLARE_DYNCREATE(AIUVWTWnd)
public:
  AIUVWTWnd() = default;

  void SetParameters(const CString& path, int source, int setup, const AIVisParam& param, int xKind, int valueKind,
                     double angle);
  int GetAWindowType() override { return 20; }
  void SetSelRectInfo() override;
  int GetRegionStatistics(TMinMax& region, AArray<double>& histogram, double& mean, double& variance) override;
  AUVWTGraph* Graph() const;
  // "Table...": the points of the tracker's rectangle; 0 when nothing was shown.
  int ShowTable();

protected:
  afx_msg void OnTable() { ShowTable(); }
  DECLARE_MESSAGE_MAP()
};

class AMultiUVPlaneWnd : public AIBaseWnd {
  DECLARE_DYNCREATE(AMultiUVPlaneWnd)
public:
  AMultiUVPlaneWnd() = default;

  void SetParameters(const AObjArray<CString>& paths, const AArray<int>& setups, double extent1, double extent2,
                     AIVisParam* param);
  int GetAWindowType() override { return 16; }
  void amMenuParse(CMenu* popup) override;
  void SetSelRectInfo() override;

  AObjArray<CString> paths;
  AArray<int> setups{0, 0, 256};
  double extent1 = 0;
  double extent2 = 0;
  AIVisParam* visParam = nullptr;
};

// The histogram of the values of a region of a UVW-time graph, with their sums.
class AIUVWHist : public AIBaseVisPresent {
public:
  AIUVWHist(const TMinMax& r, AArray<double>* h) : region(r), histogram(h) {}
  void OnPoint(double x, double y, double z, int mirrored, int record, int freqIndex) override;

  TMinMax region;
  AArray<double>* histogram;
  double sum = 0;
  double sum2 = 0;
  int count = 0;
};

// The value name of the region bar: the part and its unit; empty for value kind 4.
CString AIVisValueName(int valueKind, const CString& bunit);
