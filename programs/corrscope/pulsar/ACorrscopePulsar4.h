// Weak-pulse dropping: the mean-amplitude pass of one baseline, the graph dialog that marks the weak records,
// and the pass that negates their weights in the open ZID file.
#pragma once
#include <functional>

#include <axes/AGraph.h>
#include <foundation/AArray.h>
#include <interaction/dialogs/AResizeDlg.h>
#include <interaction/dialogs/AThreadPrcDlg.h>
#include <platgui/CDialog.h>
#include <windows/AAxisWnd.h>
#include <zid/TMnMx.h>

#include "pulsar/ACorrscopeP4data.h"

class AUVXFile;

class ACorrscopePulsar4WorkDlg : public AThreadPrcDlg {
public:
  explicit ACorrscopePulsar4WorkDlg(CWnd* parent = nullptr) : AThreadPrcDlg(parent) {}
  AUVXFile* file = nullptr;
  int source = 1, stokesIndex = 0, IF = 0, ant1 = 0, ant2 = 0;
  AP4Items items;  // lent to the graph and write dialogs
  int Working() override;
};

// The amplitudes against time with the mean and mean +- k sigma; marks the items whenever it takes ranges.
class ACorrscopePulsar4Graph : public AGraph {
public:
  ACorrscopePulsar4Graph(ABAxis* axis, AP4Items* items, const double* k) : AGraph(axis, 0), items(items), k(k) {}
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  int hasHeaderText(int) override { return 1; }
  CString getHeaderText(int) override;
  // Marks from the coefficient; mean and sigma kept for the lines.
  void Mark();
  AP4Items* items;  // not owned
  const double* k;  // the dialog's first coefficient
  double mean = 0, sigma = 0;
};

class ACorrscopePulsar4Wnd : public AAxisWnd {
public:
  enum { IDR_MENU = 12002, ID_CUT = 12050, ID_UNCUT, ID_FLAG, ID_UNFLAG, ID_SIGMA };
  ACorrscopePulsar4Wnd() { menuId = IDR_MENU; }
  void amMenuParse(CMenu* popup) override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  // The selected rectangle in data units, each pair ascending; 0 without one wider than a pixel.
  int Selection(double& x0, double& y0, double& x1, double& y1) const;
  void Cut();
  void Uncut();
  void Flag(int mark);
  void ChangeSigma();
  ACorrscopePulsar4Graph* graph = nullptr;  // the axis's
  double* k = nullptr;                      // the dialog's first coefficient
  AArray<TMinMax> ranges{0, 0, 8};

protected:
  afx_msg void OnCut() { Cut(); }
  afx_msg void OnUncut() { Uncut(); }
  afx_msg void OnFlag() { Flag(1); }
  afx_msg void OnUnFlag() { Flag(0); }
  afx_msg void OnSigma() { ChangeSigma(); }
  DECLARE_MESSAGE_MAP()
  int firstPaint_ = 1;
};

class ACorrscopeP4Sigma : public CDialog {
public:
  enum { IDD = 152, IDC_COEF1 = 1009, IDC_COEF2 = 1010 };
  explicit ACorrscopeP4Sigma(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}
  double coef1 = 3, coef2 = 3;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class ACorrscopePulsar4GraphDlg : public AResizeDlg {
public:
  enum { IDD = 150, IDC_PLOT = 1002 };
  explicit ACorrscopePulsar4GraphDlg(CWnd* parent = nullptr) : AResizeDlg(IDD, parent) {}
  AP4Items* items = nullptr;  // not owned
  double sigma[2] = {3.0, 3.0};
  ACorrscopePulsar4Wnd& Plot() { return plot_; }

protected:
  BOOL OnInitDialog() override;
  void ReSizeChilds(int dx, int dy) override;
  ACorrscopePulsar4Wnd plot_;
};

class ACorrscopePulsar4WriteDlg : public AThreadPrcDlg {
public:
  explicit ACorrscopePulsar4WriteDlg(CWnd* parent = nullptr) : AThreadPrcDlg(parent) {}
  AUVXFile* file = nullptr;
  CString path;  // checked for writing before the first weight
  int stokesIndex = 0, IF = 0;
  const AP4Items* items = nullptr;
  int done = 0, marked = 0, result = 0;
  CString status;  // the last status text
  // Called on the worker with each new percentage (tests stop the pass there).
  std::function<void(int)> onProgress;
  int Working() override;

protected:
  BOOL OnInitDialog() override;
  void EndThread(int result) override;
  void OnCancel() override;
};

// "Dropped N of M records", or what stopped the pass.
CString P4WriteStatus(int result, int done, int marked, const CString& path);
