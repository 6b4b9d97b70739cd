// The profile of a cross-section file: each segment as a curve of value against abscissa, the vertices as
// dotted marks down to the plot's bottom, and on request a least-squares polynomial through all samples. The
// file is read only for the length of each pass and removed from disk with the graph that owns it.
#pragma once
#include <axes/AGraph.h>
#include <platcore/CString.h>

#include "maps/ACrossMapItem.h"

class ACrossSecGraph : public AGraph {
public:
  ACrossSecGraph(ABAxis* axis, int flag);
  // A copy starts unloaded and does not remove the file.
  ACrossSecGraph(const ACrossSecGraph& o);
  ACrossSecGraph& operator=(const ACrossSecGraph& o);
  ~ACrossSecGraph() override;

  int hasHeaderText(int which) override { return which == 0 ? 1 : 0; }
  CString getHeaderText(int which) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // Order -1: no fit.
  void SetParameters(const CString& file, int order);
  // The loaded items; null when the file cannot be read whole.
  ACrossItems* Assign();
  void Close();

  void SetTitle(const CString& t) { title = t; }
  const CString& GetTitle() const { return title; }
  double GetPeak() const { return peak; }
  int GetOrder() const { return order; }
  const CString& GetFileName() const { return fileName; }

protected:
  CString title;
  double peak = 0;
  int order = -1;
  CString fileName;
  ACrossItems* items = nullptr;

private:
  bool ownsFile = true;
};

// The fitted curve's samples: all abscissas and values of the items in file order into one polynomial of
// order + 1 coefficients; 0 on success (the fit's status otherwise).
class ADPolyApr_X0;
int FitCrossItems(ACrossItems& items, ADPolyApr_X0& fit);
