// "Draw vs time": the values of one work item per baseline against time, read from the input, corrected and
// model work files and averaged over the item's time intervals, each baseline a panel with the files overlaid.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <axes/A2DAxisMulti.h>
#include <axes/AGraph.h>
#include <foundation/AArray.h>
#include <interaction/dialogs/AResizeMultiAxisDlg.h>
#include <interaction/dialogs/AThreadPrcDlg.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <tree/ATreeItem.h>
#include <zid/ABaseLine.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXTimeIntervalRead.h>

#include "views/ZorFFCPhWnd.h"

class AUVXFqTbl;

struct ZorFFVisTimeItem {
  float re = 0, im = 0;
  int count = 0;     // values summed into re and im; 1 after the means
  double time = 0;   // the interval's midpoint, seconds
};

struct ZorFFBLTItem {
  int8_t ant1 = 0, ant2 = 0;
  std::vector<ZorFFVisTimeItem> points;  // by time, ascending
};

// Baselines by antenna 1, then antenna 2 (signed).
class ZorFFBLTArray {
public:
  // Adds the value to the baseline's point at that time (a new point or baseline at its sorted place).
  void AddPoint(int ant1, int ant2, float re, float im, double time);
  // Every summed point becomes its mean.
  void MakeMeans();
  // The baseline's index, -1 when absent.
  int Find(int ant1, int ant2) const;

  int count() const { return (int)items.size(); }
  ZorFFBLTItem& operator()(int i) { return items[(size_t)i]; }
  const ZorFFBLTItem& operator()(int i) const { return items[(size_t)i]; }

  std::vector<ZorFFBLTItem> items;
};

class ZorFFBLTTreeItem : public ATreeItem {
public:
  explicit ZorFFBLTTreeItem(uint32_t kindWord) : ATreeItem(kindWord) {}
  int GetTopNodeID() override { return -1; }
  CString GetParseString() override { return treePath; }
  CString GetInfoText() override;

  int running = -1;
  int sourceIndex = 0;
  CString treePath;
  int firstChannel = 0, lastChannel = 0;  // inclusive, counted over all IFs
  int fqId = 0;
  int channelOffset = 0;  // the frequency table's row from 0
  int sourceId = 0;
  AStokesMix mix;
  ABaseLine* baselines = nullptr;  // not owned
  AUVXTIntervalPM intervals;
};

// One record's value per interval: the chosen channel whatever its weight, or the mean of the group's channels
// with weight above 0.
class ZorFFBLTIntervalRead : public AUVXTimeIntervalRead {
public:
  ZorFFBLTIntervalRead(AUVXRead* reader, ZorFFBLTArray& target, const ZorFFBLTTreeItem& item, int averaging);

  void* GetArray() override { return &target_; }
  int IsDropUVVis(AUVXGroup& group, AUVXVisibility& vis, int record) override;
  void AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) override;

private:
  ZorFFBLTArray& target_;
  const ZorFFBLTTreeItem& item_;
  int averaging_;
};

// Reads the chosen files (input, corrected, model; an empty path is not chosen) on the worker thread.
class ZorFFBLTWorkDlg : public AThreadPrcDlg {
public:
  ZorFFBLTWorkDlg(const ZorFFBLTTreeItem& item, const CString (&paths)[3], int averaging, CWnd* parent = nullptr);
  int Working() override;

  std::unique_ptr<ZorFFBLTArray> arrays[3];  // none for a file not chosen or not read to its end
  CProgressCtrl* bar = nullptr;              // the bar the readers move; the dialog's own when null

private:
  const ZorFFBLTTreeItem& item_;
  CString paths_[3];
  int averaging_;
};

// One baseline's points of one file: crosses (line 0) or a line of width base size / (line / 100).
class ABLTGraph : public AGraph {
public:
  ABLTGraph(ABAxis* axis, const ZorFFBLTItem* baseline, int type, COLORREF color, int line, int item);
  ~ABLTGraph() override;

  static double Value(const ZorFFVisTimeItem& p, int type);
  CString& getOY(CString& name) override;
  int hasHeaderText(int) override { return 0; }
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  const ZorFFBLTItem* baseline;
  int32_t type;
  COLORREF color;
  int32_t line;
};

// The axis of the arrays read (any may be null): a panel per baseline of the first one, the other arrays'
// curves of the same antenna pair in it.
A2DAxisMulti* ZorFFBLTMakeAxis(ZorFFBLTArray* const (&arrays)[3], int type);

class ZorFFBLTViewDlg : public AResizeMultiAxisDlg {
public:
  explicit ZorFFBLTViewDlg(A2DAxisMulti* axis, CWnd* parent = nullptr);
  ~ZorFFBLTViewDlg() override;

  ZorFFCPhWnd pages;

protected:
  void PreInitWindow() override;
};

// A frequency in MHz with two decimals cut.
CString ZorFFBLTFreqText(double hz);
