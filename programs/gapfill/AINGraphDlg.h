// The graph dialog of one filled series (template 129): the real part above and the imaginary part (or amplitude
// and phase) below against time, with the samples as points, the last smoothing in green and the estimate in red.
// "Print" prints both as one job, "Done" goes on with graphs, "Break" (IDOK) goes on without them.
#pragma once
#include <axes/AGraph.h>
#include <platgui/CDialog.h>
#include <windows/AAxisWnd.h>

class AIDRN;

// One part of a series on its axis.
class AINSeriesGraph : public AGraph {
public:
  AINSeriesGraph(ABAxis* axis, AIDRN& series, int part);
  CString& getOY(CString& name) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  AIDRN& series;
  int part;  // 0 real part (or amplitude), 1 imaginary part (or phase)

private:
  double GridTime(int j) const;
};

class AINGraphDlg : public CDialog {
public:
  AINGraphDlg(AIDRN& series, const CString& title, CWnd* parent = nullptr);

  AAxisWnd m_re, m_im;
  CString title;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

private:
  AIDRN& series_;
};
