// The time graph's axis: one panel per baseline (two for the combined parts), each a curve of the sorted
// points with a marker per flag state, and the optional least-squares approximation drawn over it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <platcore/CString.h>

#include "AETimePoints.h"
#include "axes/A2DAxisMulti.h"
#include "axes/AGraph.h"

class ABAproximation;
class AUVXAntenns;
struct AETimeSelection;

// Four panels to a page; the title (the source name) is the header.
class AEAxisMulti : public A2DAxisMulti {
public:
  explicit AEAxisMulti(int style);
  CString getHeaderString() override { return title; }
  CString title;
};

// The value a panel shows for a point: re (parts 0, 4, 5), im (1, -5), amplitude (2, 6), phase in degrees
// (3, -6), leveled along the curve when leveling is on.
class AEPanelValue {
public:
  AEPanelValue(int part, int leveling) : m_part(part), m_leveling(leveling) {}
  // The next point of a curve, in curve order (the leveling follows the sequence).
  double Next(const AEBFXYRec& p);
  static bool IsPhase(int part) { return part == kPartPhase || part == -kPartAmpPhase; }

private:
  int m_part, m_leveling;
  double m_last = 0, m_sum = 0;
  bool m_first = true;
};

class AAproxGraph;

// One panel's curve: the points first..last of the sorted array.
class AEMemGTime : public AGraph {
public:
  explicit AEMemGTime(ABAxis* axis);
  void SetCurve(AEBFXYRec* points, int first, int last, const TMinMax& ranges, int part, int leveling,
                const CString& name, const CString& unit);

  CString& getOY(CString& name) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // The panel values of the points first..last, in order.
  std::vector<double> Values() const;
  // The value range of the panel values (widened for phase to [-180, 180]).
  void PanelValueRange();
  int Count() const { return last - first + 1; }
  AEBFXYRec& Point(int i) const { return points[first + i]; }

  int32_t first = 0;
  int32_t last = -1;
  AEBFXYRec* points = nullptr;
  int32_t part = 0;
  TMinMax ranges;
  CString name;
  CString unit;
  int32_t kind = -1;  // approximation type fitted, -1 none
  int32_t leveling = 0;
  AAproxGraph* approx = nullptr;  // drawn in this panel (owned by the axis)
};

// The approximation drawn over the last panel: 256 samples joined by lines, colour 192.
class AAproxGraph : public AGraph {
public:
  explicit AAproxGraph(ABAxis* axis);
  ~AAproxGraph() override;
  // Takes the fitted object and the time range of the fitted points.
  void SetApproximation(ABAproximation* fitted, double tmin, double tmax);
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  double Value(double t) const;

  std::unique_ptr<ABAproximation> fitted;
  int samples = 256;
  DWORD color = 192;
  TMinMax ranges;
};

enum { kApproxChebyshev = 0, kApproxFourier = 1, kApproxLMS = 2, kApproxAuto = 3 };

// A new approximation object of a type (0..2) with the power.
ABAproximation* NewApproximation(int type, int power);
// Sum of (y - a(x))^2 over the n points.
double SquaredResidual(ABAproximation& a, const float* x, const float* y, int n);
// Fits the candidates in order and keeps the one with the strictly smallest squared residual; kind gets its
// index, -1 (and null) when none fitted. Takes the candidates.
ABAproximation* BestApproximation(std::vector<std::unique_ptr<ABAproximation>> candidates, float* x, float* y,
                                  int n, int& kind);
// Fits the type (Auto: the best of Chebyshev, Fourier and LMS); null when the fit failed.
ABAproximation* FitApproximation(int type, int power, float* x, float* y, int n, int& kind);

// The name of a baseline's panel: " NAME1-NAME2 (a1-a2)".
CString BaselineName(const AUVXAntenns* antennas, int ant1, int ant2);

// The axis of the points sorted by baseline: a panel per baseline whose first antenna is in the selection's
// antenna table, an approximation per panel when asked for.
AEAxisMulti* BuildTimeGraph(AEBFXYArray& points, const AETimeSelection& selection, const AUVXAntenns* antennas,
                            const CString& unit);
