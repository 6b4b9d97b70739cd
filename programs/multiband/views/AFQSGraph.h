// The spectrum graph: one area's spectrum as points with error bars and a spline through them, captioned with
// its reference frequency, intensity and spectral index, on a stacked axis (a panel per area) whose work
// colours can be inverted.
#pragma once
#include <axes/A2DAxisMulti.h>
#include <axes/AGraph.h>
#include <platcore/CString.h>

class AMSD2DAxisMulti : public A2DAxisMulti {
public:
  // xLinear, yLinear: 0 logarithmic, 1 normal; invert: the fixed table of inverted work colours.
  AMSD2DAxisMulti(int xLinear, int yLinear, int invert);
  DWORD workColor(int i) override;

  int invert = 0;
};

class AFQSGraph : public AGraph {
public:
  // x (Hz), y and e point to n values each, kept by the caller while the graph lives; item 0: a panel of its own.
  AFQSGraph(ABAxis* axis, const double* x, const double* y, const double* e, int n, double refFreq,
            double refIntensity, double index, int item = 0);

  CString& getOY(CString& name) override;
  int hasHeaderText(int) override { return 0; }
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // "Reference freq: ... [MHz], Reference intensity: ..., Spectral index: ... "
  CString Caption() const;

  const double* x;
  const double* y;
  const double* e;
  int n;
  double refFreq, refIntensity, index;
};

// Titles of the spectrum axis: name, and " (log scale)" after it for a logarithmic scale (0).
CString SpectrumAxisTitle(const char* name, int linear);

// The range of whole decades around a positive range, as the logarithmic ticks give it; other ranges stay.
void LogDecadeRange(TMnMx& range);
