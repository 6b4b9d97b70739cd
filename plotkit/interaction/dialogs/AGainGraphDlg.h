// "Graph gains": one gain term of one source, frequency setup, IF and Stokes product against time, a panel per
// telescope (two for a pair of components), the items as crosses with a natural spline through them.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

#include "axes/A2DAxisMulti.h"
#include "axes/AGraph.h"
#include "interaction/dialogs/AMultiAxisDlgWnd.h"
#include "interaction/dialogs/AResizeMultiAxisDlg.h"

class AGainArray;

class AGainAxisMulti : public A2DAxisMulti {
public:
  AGainAxisMulti(int xDirect, int yDirect, TMinMax* range, int options)
      : A2DAxisMulti(xDirect, yDirect, range, options) {}
  ~AGainAxisMulti() override;
};

// The curve of one telescope: items first to last of the array (one run of source, setup and telescope).
class AGainGraphItem : public AGraph {
public:
  explicit AGainGraphItem(ABAxis* axis);
  ~AGainGraphItem() override;

  CString& getOY(CString& name) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // The component of the item's term: re, im, amplitude or phase (radians).
  double GetValue(int item);
  // The middle of the item's interval.
  double GetTime(int item);

  AGainArray* gains = nullptr;
  int32_t source = 0;
  int32_t freqId = 0;
  int32_t telescope = 0;
  int32_t kind = 0;  // 0 real part, 1 imaginary part, 2 amplitude, 3 phase
  int32_t param = 0;
  int32_t first = 0;
  int32_t last = -1;
  int32_t term = 0;  // 0 to 5
  AArray<double> x{0, 0, 256};
  AArray<double> y{0, 0, 256};
};

class AGainGraphWnd : public AMultiAxisDlgWnd {
public:
  int GetMenuID() override;
};

class AGainGraphDlg : public AResizeMultiAxisDlg {
public:
  enum {
    IDD = 10021,
    IDC_SOURCE = 1032,
    IDC_FREQ_ID = 1001,
    IDC_IF = 1002,
    IDC_STOKES = 1003,
    IDC_VIEW = 1004,
    IDC_GAIN = 1007,
    IDC_GAIN_LABEL = 1012,
    IDC_VIEW_LABEL = 1013,
  };
  explicit AGainGraphDlg(CWnd* parent = nullptr);
  ~AGainGraphDlg() override;

  // Keeps the array (not owned) and sorts it by telescope.
  void SetParameters(AGainArray* gains);

  // The sorted distinct frequency ids of a source's items; their number.
  int GetFreqIDMap(int source, AArray<int>& ids);
  // The smallest and largest index of the items with these keys (2147483647 and -1 when there are none).
  void GetPosInArray(int source, int freqId, int telescope, int& first, int& last);
  void CreateGraph();

  AGainGraphWnd graph;
  AGainArray* gains = nullptr;
  AArray<int> sources{0, 0, 256};
  AArray<int> freqIds{0, 0, 256};
  int32_t source = 0;
  int32_t freqId = 0;
  int32_t IF = 0;
  int32_t stokes = 0;
  int32_t view = 0;
  int32_t term = 0;

protected:
  void PreInitWindow() override;
  void ReSizeChilds(int dx, int dy) override;

  // The selection of a list, -1 for none.
  int Selection(int id);
  void FillFreqIds();

  afx_msg void OnSourceChange();
  afx_msg void OnFreqIDChange();
  afx_msg void OnIFChange();
  afx_msg void OnStokesChange();
  afx_msg void OnYTypeChange();
  afx_msg void OnGainChange();
  DECLARE_MESSAGE_MAP()
};
