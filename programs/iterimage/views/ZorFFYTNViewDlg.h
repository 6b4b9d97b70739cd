// The gain table drawn per antenna against time: the points of one work item and one solution kind read from
// "_ynt.dat", one graph of amplitudes or phases per antenna on the printable page window.
#pragma once
#include <cstdint>
#include <vector>

#include <axes/A2DAxisMulti.h>
#include <axes/AGraph.h>
#include "gains/ZorFFYTNFile.h"
#include "views/ZorFFCPh.h"

struct ZorFFYTNGItem {
  float re = 0, im = 0;
  double time = 0;  // seconds
};
using ZorFFYTNPoints = std::vector<ZorFFYTNGItem>;

// One antenna's points: value kind 0 amplitude, 1 phase; joined by a line or drawn as crosses.
class AYTNGraph : public AGraph {
public:
  AYTNGraph(ABAxis* axis, const ZorFFYTNPoints* points, int value, const CString& title, int line);
  ~AYTNGraph() override;

  static double Value(const ZorFFYTNGItem& p, int value);
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  const ZorFFYTNPoints* points;
  int32_t value;
  CString title;
  int32_t line;
  TMnMx xRange, yRange;
};

// The per-antenna points of a work item (records of other items are skipped) for a solution kind 0 to 6; kinds
// above 1 are brought to the phase of array 0 (full gain) of the same record. One list per header antenna; 0
// when a record does not read.
int ZorFFYTNReadPoints(ZorFFYTNFile& file, int item, int kind, std::vector<ZorFFYTNPoints>& lists);
// The axis of the lists: a panel per antenna with points, in header order (the lists must outlive it).
A2DAxisMulti* ZorFFYTNMakeAxis(const ZorFFYTNHeader& header, const std::vector<ZorFFYTNPoints>& lists, int value);

// The page view of the closure phases on its own template, without a caption.
class ZorFFYTNViewDlg : public ZorFFCPhViewDlg {
public:
  enum { IDD = 169 };
  // Takes the axis (owned by the page window).
  explicit ZorFFYTNViewDlg(A2DAxisMulti* axis, CWnd* parent = nullptr) : ZorFFCPhViewDlg(axis, "", parent, IDD) {}
};
