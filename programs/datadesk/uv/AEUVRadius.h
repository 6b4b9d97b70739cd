// Visibilities against UV radius, with the fit of two Gaussians to the binned amplitudes, its error bars,
// integral and sigma flagging; and the graph against u, v, w, a projection or time that reuses it without the
// fit.
#pragma once
#include <vector>

#include <platcore/CString.h>

#include "AEUVCommon.h"
#include "axes/AGraph.h"

class ABaseLine;
class ABitArray;
class AMeanIntervals;
class ARSearch;
class AUVXGroup;
class CProgressCtrl;

class AEUVRadius : public AGraph {
public:
  static constexpr int kBins = 64;

  explicit AEUVRadius(ABAxis* axis);
  ~AEUVRadius() override;

  void SetParameters(const CString& path, int type, int stokes, int setup, ABitArray* mask, ABaseLine* baselines,
                     int source, int kind, int snr, int gauss, int errors, int rmsFactor);

  int hasHeaderText(int) override { return 1; }
  CString getHeaderText(int line) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  // Flags (or unflags) the points with rmin <= r <= rmax and ymin <= value <= ymax in unflagged records;
  // kWalkDone or the walk's failure.
  virtual int FlagInRect(CDC& dc, double* rmin, double* ymin, double* rmax, double* ymax, int unflag);
  virtual AEUVRPosArray* PointsInRect(double* rmin, double* ymin, double* rmax, double* ymax);

  // Flags every amplitude further than the RMS factor times its bin's RMS from the model; kWalkDone (also when
  // there is no fit) or the walk's failure.
  int FlagOutOfSigma();
  // h times the sum of the model at 128 steps of h from x0; -1 without a fit.
  double Integral(double x0, double x1);
  // The angular size of the wider-amplitude component, arc seconds; 0 without a fit.
  double AngularSize() const;
  // The RMS about the model of kept bin i.
  double BinRms(int i) const { return i >= 0 && i < (int)rms.size() ? rms[(size_t)i] : 0; }
  int BinCount() const;
  // Kept bin of a radius: the bin of the 64-bin grid it falls in, or the nearest kept one.
  int KeptBin(double r) const;

  // The abscissa of frequency f of a record.
  virtual double Abscissa(const AUVXGroup& g, double f) const;
  double Value(const AUVXComplex& c) const { return AEUVValue(type, c, snr ? c.weight : 1.0); }

  int source = 0;
  int stokes = 0;
  CString path;
  ABitArray* mask = nullptr;
  ABaseLine* baselines = nullptr;
  int kind = 0;
  int snr = 0;
  int recompute = 1;
  ARSearch* fit = nullptr;
  AMeanIntervals* bins = nullptr;
  int gauss = 1;
  int errors = 1;
  int rmsFactor = 1;
  int setup = 1;
  CProgressCtrl* progress = nullptr;
  CString title;
  int type = kUVAmplitude;
  int changedRecords = 0;

protected:
  // The y range of the value type, from the header's ranges.
  void ValueRange(const AUVXMinMax& m, TMnMx& y) const;
  void NameY(const CString& unit);
  void DrawFit(TMinMax& range);

  int uvwMode = 0;  // the (u, v, w) graph: no fit, no refit after flagging, weight-0 points never listed
  std::vector<double> rms;
  std::vector<int> keptOf;  // grid bin -> kept bin
};

// The (u, v, w) graph: abscissa kind 0 u, 1 v, 2 w, 3 the projection on the position angle, 4 time.
class AEUVWGraph : public AEUVRadius {
public:
  explicit AEUVWGraph(ABAxis* axis) : AEUVRadius(axis) { uvwMode = 1; }
  void SetParameters(const CString& path, int type, int stokes, int setup, ABitArray* mask, ABaseLine* baselines,
                     int source, int kind, double positionAngle, int snr);
  int hasHeaderText(int line) override { return line == 0; }
  CString getHeaderText(int) override { return title; }
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  double Abscissa(const AUVXGroup& g, double f) const override;

  double theta = 0;  // radians
  CProgressCtrl* ownProgress = nullptr;
};

// The projection angle of a position angle in degrees: (pa + 270) degrees in radians.
double AEUVTheta(double positionAngle);
