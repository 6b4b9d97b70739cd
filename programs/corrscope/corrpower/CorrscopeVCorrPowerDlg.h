// The cross spectrum and correlation view of one baseline: a resizable dialog that steps through the baseline's
// records with a scroll bar and shows, per marked IF, the record's spectrum or its correlation function.
#pragma once
#include <atomic>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include <axes/A2DAxisMulti.h>
#include <axes/AGraph.h>
#include <foundation/ABitArray.h>
#include <interaction/dialogs/AMultiAxisDlgWnd.h>
#include <interaction/dialogs/AResizeDlg.h>
#include <zid/ABaseLine.h>

class AUVXAntenns;
class AUVXFile;
class AUVXFqTbl;

// One IF's curve: its row of the work values against frequency or delay, with the label of its maximum.
class AGraphVisVsFQ : public AGraph {
public:
  AGraphVisVsFQ(ABAxis* axis, int kind, int funcType, const std::complex<float>* row, int count, double start,
                double step);
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  // The label over the points of the x range shown.
  CString LabelText() const;

  int kind, funcType;
  const std::complex<float>* row;  // not owned
  int count;
  double start, step;
  COLORREF colour = 0xC00000;
  int lineWidth = 0;
  double yMin = 1e38, yMax = -1e38;  // a set override (min < max) replaces the y range
  double xMin = 1e38, xMax = -1e38;  // the x range shown; unset: all points
  CString name;
};

class CorrscopeVisAxisMulti : public A2DAxisMulti {
public:
  using A2DAxisMulti::A2DAxisMulti;
  using A2DAxisMulti::getHeaderString;
  CString getHeaderString() override { return header; }
  CString header;
};

class CorrscopeVCorrSpecDlg;

class ACorSpecViewWnd : public AMultiAxisDlgWnd {
public:
  enum {
    IDR_MENU = 139,
    ID_COPY = 10104,  // the drawing kit's picture to the clipboard
    ID_MIN_MAX = 12041,
    ID_RANGE = 12042,
    ID_TABLE = 12043,
    ID_CUT = 12044,
    ID_EXECUTE = 12045,
    ID_CANCEL = 12046
  };
  int GetMenuID() override { return IDR_MENU; }
  void amMenuParse(CMenu* popup) override;
  CString GetSubscript() override;
  void SendAboutRect(CRect& region) override;
  CString title;
  int cutMode = 0;
  CorrscopeVCorrSpecDlg* owner = nullptr;

protected:
  afx_msg void OnCommandToDialog(UINT id);
  DECLARE_MESSAGE_MAP()
};

class CorrscopeVCorrSpecDlg : public AResizeDlg {
public:
  enum { IDD = 136, kTimer = 11 };
  explicit CorrscopeVCorrSpecDlg(CWnd* parent = nullptr);
  ~CorrscopeVCorrSpecDlg() override;

  // Inputs of the caller (not owned).
  AUVXFile* file = nullptr;
  int source = 1;
  const AUVXFqTbl* fq = nullptr;
  const ABitArray* IFMask = nullptr;
  ABaseLineItem baseline;
  int stokesIndex = 0;
  int visAs = 2;     // 0 real part, 1 imaginary part, 2 amplitude, 3 phase
  int funcType = 0;  // 0 "Visibility", 1 "Correlation"
  CString sourceName;
  const AUVXAntenns* antennas = nullptr;
  // Called on the worker with each kept record (tests stop the scan there).
  std::function<void(int record)> onRecord;

  int scale = 1;
  double xMin = 1e38, xMax = -1e38;              // the x range; unset: recomputed
  int useY = 0;
  double yMin = 1e38, yMax = -1e38;              // the y override
  const std::vector<int>& Records() const { return records_; }
  int Position() const { return pos_; }
  int IsScanning() const { return scanning_; }
  int Scans() const { return scans_; }  // finished or broken scans
  int Break() const { return breakFlag_ != 0; }
  const std::vector<int>& IFs() const { return IFs_; }
  const std::vector<std::complex<float>>& Row(int r) const { return work_[(size_t)r]; }
  ACorSpecViewWnd& Plot() { return plot_; }

  // The record scan of the baseline on the worker runner; 0 finished, 1 broken.
  int Scan();
  // The work rows of the record at position p of the list (nothing without records).
  void FillWorkArrays(int p);
  void Draw();
  void SetPosition(int p);
  // The menu of the plot.
  void OnPlotCommand(UINT id);
  void Cut(double x0, double x1);

protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void ReSizeChilds(int dx, int dy) override;
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnVisAs();
  afx_msg void OnFuncType();
  afx_msg void OnScale();
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

private:
  static unsigned Worker(void* self);
  void EnableScale();
  double ChannelWidth(int IF) const;

  // The plot sits in a pane of its own: its page chooser would otherwise take the dialog's combo 1011.
  ABWindow plotHost_;
  ACorSpecViewWnd plot_;
  std::vector<int> IFs_;
  std::vector<int> records_;
  std::vector<std::vector<std::complex<float>>> work_;
  int scans_ = 0, pos_ = 0, maxRecord_ = -1, scanning_ = 0, channels_ = 0;
  double maxLength_ = 0, time_ = 0;
  double cutLeft_ = 0, cutRight_ = 0;
  int hasCut_ = 0;
  std::atomic<int32_t> breakFlag_{0};
};
