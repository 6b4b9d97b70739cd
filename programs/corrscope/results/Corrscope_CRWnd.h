// The window of a correlation-values file: one curve per IF against time as one of the eleven kinds, trend
// lines for the phase and delay kinds, a table and statistics of a rectangle. The file goes with the window.
#pragma once
#include <vector>

#include "results/Corrscope_BaseWnd.h"
#include "results/Corrscope_GraphCR.h"

// Statistics of the first curve's items inside a rectangle.
struct Corrscope_CRStatistics {
  int count = 0;
  double mean = 0, sigma = 0;
  double min = 0, minTime = 0;
  double max = 0, maxTime = 0;
};

class Corrscope_CRWnd : public Corrscope_BaseWnd {
  DECLARE_DYNCREATE(Corrscope_CRWnd)
public:
  Corrscope_CRWnd() = default;
  ~Corrscope_CRWnd() override;

  // Takes the file (removed with the window) and shows it as kind under title; 0 when the file's head is bad
  // or the file it names does not open (the window stays empty).
  int SetParameters(const CString& path, int kind, const CString& title);

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  void SetSelRectInfo() override;
  void SendAboutRect(ARect<double>& r) override;
  using Framekit_BaseWnd::SendAboutRect;
  void amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2) override;
  void* GetStatistics(TMinMax& range) override;
  void ShowStatInfo(void* record) override;

  // The items of every curve inside r (times in x, values in y), per curve.
  void PointsIn(const TMinMax& r, std::vector<std::vector<float>>& times, std::vector<std::vector<float>>& values,
                std::vector<int>& IFs);
  int Statistics(const TMinMax& r, Corrscope_CRStatistics& s);
  static CString StatisticsText(const Corrscope_CRStatistics& s);
  // Every curve refits its straight trend to the points of the axis's time range.
  void ApproximationRecalc();
  // The region bar's rectangle: times for X, numbers for Y, each pair ascending.
  TMinMax BarRect();

  const CString& Path() const { return path_; }
  int Kind() const { return kind_; }
  Corrscope_GraphCR* Curve(int i);
  int Curves();

protected:
  afx_msg void OnTable();
  afx_msg void OnApproxRecalc();
  DECLARE_MESSAGE_MAP()

private:
  CString path_;
  int kind_ = 0;
};
