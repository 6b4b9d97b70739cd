// Area statistics of map files: the common range of a map list, the sums, means and RMS of areas of each map
// with the map frequencies and beam areas in ascending frequency, the power-law fit of an area's fluxes, and
// the spectra of a multiband run's restored term maps. No window code.
#pragma once
#include <vector>

#include <foundation/AMatrix.h>
#include <maps/AMapHeader.h>
#include <platcore/CString.h>
#include <zid/TMnMx.h>

class ARPTrackerArray;

// Beam area in pixels, pi bmaj bmin / (4 ln 2) / (dx dy) of the range over rows x columns; 0 when a pixel
// size or a beam width is 0 or cannot be had.
double BeamAreaPixels(const ABeamPar& beam, const TMinMax& range, int rows, int columns);

// The intersection of the maps' ranges (largest minimum, smallest maximum per axis); maps that do not open
// are passed over.
TMinMax CommonMapRange(const std::vector<CString>& paths);

// Rows are areas (one for the whole map without areas), columns maps in ascending frequency.
struct AreaStatistics {
  AMatrix<double> sum, mean, rms;
  std::vector<double> freq, beam;  // Hz; pixels
  std::vector<int> order;          // the list index of each column
  CString error;

  int Areas() const { return (int)sum.rows(); }
  int Maps() const { return (int)freq.size(); }
  // 0 with error "Can`t read file: " + path when a listed map cannot be read.
  int Compute(const std::vector<CString>& paths, ARPTrackerArray* areas);
};

// y = A x^alpha over x = f / f0 (f0 the lowest frequency) and y = S / B of one area row.
struct PowerLawFit {
  double alpha = 0, A = 0;
  std::vector<float> x, y;
  std::vector<double> model;  // A x^alpha per map
  int status = 1;             // that of AAproxPower::Approximate (0 fitted)
};
PowerLawFit FitAreaRow(const AreaStatistics& stats, int row);

// 1 when no sum of the row is 0 or not finite: the area has a flux at every map and so a spectral index.
int RowHasFlux(const AreaStatistics& stats, int row);

// The one message for areas that give no spectral index.
CString NoIndexMessage(int areas);

// The diagnostic trace of "Graph...": per area, the points, the fit and the model with the RMS; CR LF lines,
// written through a scratch file.
int WriteSpectraTrace(const CString& path, const AreaStatistics& stats, const std::vector<PowerLawFit>& fits);

// The spectra of a run's restored maps: per area the flux at the reference frequency, the index (sum of
// term 1 over the sum of term 0) and the model S0 (f / f0)^alpha at P frequencies across the band, with the
// residual's noise as the error of every point.
struct RunSpectra {
  // Inputs: the names are folder + prefix + suffix; lo and hi (Hz) are replaced by "^freqrange.txt".
  CString folder, prefix;
  double lo = 0, hi = 0;

  // Read by Load.
  AMapHeader header;  // that of "^cln0.exm"
  TMinMax range;
  AMatrix<float> c0, c1;
  double beamArea = 0;

  // Made by Compute: L x P matrices, L and P vectors.
  std::vector<double> freqs, flux, alpha;
  AMatrix<double> model, error;
  double sigma = 0;
  int emptyAreas = 0;  // areas without usable pixels: no index, their model and error rows NaN
  CString message;

  CString Name(const char* suffix) const { return folder + prefix + suffix; }
  // "^sindex.exm", the band and the term maps; 0 with message when the analysis cannot go on.
  int Load();
  // The noise and the spectra at points >= 2 frequencies; 0 with message when the residual cannot be read.
  int Compute(ARPTrackerArray* areas, int points);
};
