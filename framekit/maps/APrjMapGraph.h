// A projection of a map: every cell as a point (abscissa, value), the abscissa being the cell's x, its y, its
// distance from the origin or its coordinate along a rotated axis; for x and y optionally the mean per column or
// row as one line instead.
#pragma once
#include <vector>

#include <axes/ABMapGraph.h>
#include <foundation/AArray.h>

class APrjMapGraph : public ABMapGraph {
public:
  enum { pkAxisX = 0, pkAxisY = 1, pkRadius = 2, pkRotate = 3 };

  APrjMapGraph(ABAxis* axis, int flag);
  APrjMapGraph(const APrjMapGraph& o) = default;
  APrjMapGraph(APrjMapGraph&& o) = default;
  APrjMapGraph& operator=(const APrjMapGraph& o) = default;
  APrjMapGraph& operator=(APrjMapGraph&& o) = default;
  ~APrjMapGraph() override = default;

  void getMinMax(TMinMax& out) override;
  void DrawMap(CDC& dc, CRect& rc, TMinMax& range) override;

  // The angle in degrees; range (may be null) the region of the map to project.
  void SetParameters(int kind, double angleDeg, int mean, TMinMax* range);
  // The mean profile (per column for kind 0, per row for kind 1) inside window; nothing without the mean flag.
  void GetData(TMinMax& window, AArray<double>& xs, AArray<double>& means);
  // The abscissa of a cell at (x, y) for the graph's kind.
  double Abscissa(double x, double y) const;

  int GetKind() const { return kind; }
  int GetMean() const { return mean; }
  double GetAngle() const { return angle; }
  double GetPeak() const { return peak; }
  TMinMax& GetRange() { return own; }
  // The graph's own range when it is set, else the access' range.
  TMinMax WorkRange();
  // Mean per column or row over the cells of rect; the abscissa of each taken from the rectangle's first row
  // (columns) or first column (rows).
  void GatherMeans(const AMatrixRect& rect, std::vector<double>& abscissa, std::vector<double>& sums,
                   std::vector<int>& counts);

protected:
  TMinMax own;
  int kind = 0;
  int mean = 0;
  double angle = 0;
  double peak = 0;
};

// Widens a bound by the fraction f of the pair's width without crossing 0 (a bound at 0 stays).
void PadRange(TMnMx& r, double fraction);
