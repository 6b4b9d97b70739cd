// Polarisation maps: the choice of the I, Q and U maps and the display, the combination into a complex map of
// polarised intensity and angle averaged over blocks, and the graph that draws it as line segments.
#pragma once
#include <complex>
#include <memory>

#include <axes/AGraph.h>
#include <foundation/AArray.h>
#include <foundation/AMatrix.h>
#include <platcore/CString.h>
#include <zid/TMnMx.h>

struct AIPolMapPar {
  AIPolMapPar() : files(3, 3, 4) {}
  AObjArray<CString> files;  // I, Q, U
  int graphType = 1;         // 0 Color, 1 Contour
  int contourColor = 1;      // work colour 0..9
  int greyScale = 0;
  int vectorColor = 1;       // work colour 0..9
  int mapSizeY = 64;         // largest result rows (16 .. 512)
  int mapSizeX = 64;
};

// Combines the three maps into a complex EXM map of (P, chi) per cell, written under an exclusive scratch name
// in the work folder (its path in result). 1 done; 0 with the message to show (the dialog opens again).
int BuildPolMap(const AIPolMapPar& par, const CString& workFolder, CString& result, CString& message);

// The polarisation vectors over a map.
class APolMapGraph : public AGraph {
public:
  explicit APolMapGraph(ABAxis* axis = nullptr, int item = 0) : AGraph(axis, item) {}
  ~APolMapGraph() override = default;

  void SetFile(const CString& path, int colorIndex);
  CString getHeaderText(int line) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // The segment of one cell (P, chi) at screen point (X, Y) for a cell size of s pixels: from a to b; the axis
  // directions flip the signs. False when it has no length on the screen (it is not drawn).
  bool Segment(float P, float chi, int X, int Y, int s, int xDir, int yDir, CPoint& a, CPoint& b);
  // Loads the map on first need; 0 when it cannot be read.
  int Load();
  double MaxAmplitude() const { return maxAmp; }
  const AMatrix<std::complex<float>>* Matrix() const { return matrix.get(); }

  CString headerFormat;
  int mirror = 1;

private:
  CString path;
  std::unique_ptr<AMatrix<std::complex<float>>> matrix;
  TMinMax range;
  int color = 1;
  double maxAmp = -1e38;
};
