// Closure phases of one work item: the triangles through a reference telescope of each selected source, their
// phases interval by interval from the data file (and the model file) and the printable view, a panel each.
#pragma once
#include <cstdint>
#include <memory>

#include <axes/A2DAxisMulti.h>
#include <axes/AGraph.h>
#include <interaction/dialogs/AResizeMultiAxisDlg.h>
#include <interaction/dialogs/AThreadPrcDlg.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <zid/A3Tlscs.h>
#include <zid/ABaseLine.h>
#include <zid/AClosePhaseArray.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>

#include "views/ZorFFCPhWnd.h"

class AUVXFile;

struct ZorFFCPhItem {
  int reference = 0;
  A3Tlscs triangles;
  ABaseLine baselines{0, 64};
};

// The source's baselines from the file's "BL" table, the reference telescope (the first antenna of their map)
// and the triangles through it; 0 when the file has no baseline table.
int ZorFFCPhFillItem(AUVXFile& file, int source, ZorFFCPhItem& item);

// The store of one read: a baseline's phase is that of its interval mean over the group's channels with weight
// above 0 in the item's Stokes combination; a baseline without one leaves the triangle out.
class ZorFFClosePhaseArray : public AClosePhaseArray {
public:
  ZorFFClosePhaseArray(int reference, A3Tlscs* triangles, int first, int last, const AStokesMix& mix);
  int GetPhasesForIndex(AUVXTimeMeanArray& means, int i1, int i2, int i3, double& p1, double& p2,
                        double& p3) override;
  // The phase of item i's mean; 0 when it has none.
  int Phase(AUVXTimeMeanArray& means, int i, double& phase) const;

  int first, last;
  AStokesMix mix;
};

// Reads the data file and, when given, the model file into the store on the worker thread.
class ZorFFCPhReadDlg : public AThreadPrcDlg {
public:
  ZorFFCPhReadDlg(AUVXFile* data, AUVXFile* model, int source, int fqId, const AUVXTIntervalPM& intervals,
                  ZorFFClosePhaseArray& store, CWnd* parent = nullptr);
  int Working() override;

  CProgressCtrl* bar = nullptr;  // the bar the readers move; the dialog's own when null

private:
  int ReadOne(AUVXFile* file, int which);

  AUVXFile* data_;
  AUVXFile* model_;
  int source_, fqId_;
  AUVXTIntervalPM intervals_;
  ZorFFClosePhaseArray& store_;
};

// One triangle's data crosses (with its title) or its model line.
class ACPhaseGraph : public AGraph {
public:
  ACPhaseGraph(ABAxis* axis, const AClosePhaseItem* item, const CString& title, int model, int inCell);
  ~ACPhaseGraph() override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  const AClosePhaseItem* item;
  CString title;
  int32_t model;
  TMnMx xRange;
};

// A panel per triangle of the store: its data and, when it has any, its model.
A2DAxisMulti* ZorFFCPhMakeAxis(const AClosePhaseArray& store, AUVXAntenns& antennas);

// The printable page view of a closure-phase store or of any paged axis.
class ZorFFCPhViewDlg : public AResizeMultiAxisDlg {
public:
  enum { IDD = 156 };
  // Takes the axis; title: the caption and the figure's title.
  ZorFFCPhViewDlg(A2DAxisMulti* axis, const CString& title, CWnd* parent = nullptr, int templateId = IDD);
  ~ZorFFCPhViewDlg() override;

  ZorFFCPhWnd pages;

protected:
  void PreInitWindow() override;
  afx_msg void OnPrintPages();
  DECLARE_MESSAGE_MAP()
};
