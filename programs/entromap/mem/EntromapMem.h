// The maximum-entropy deconvolution of entromap. The image I (the map's field, positive) maximises the entropy
// H = -sum I ln(I / m) against a flat default m under two constraints: the misfit to the data at its expected
// value (chi^2 / N = 1, N the number of independent data) and the total flux at a target. The misfit is taken in
// the image plane: with D the dirty map and B the dirty beam over twice the map's field, the weighted mean
// squared residual of the visibilities is A = X' - sum I (D + R), R = D - B * I, and its expected value is twice
// the noise variance of a visibility's real part. Every step is a Newton step on H - alpha A / A* restricted to
// the target flux (its linear system solved by conjugate gradients, one beam convolution each), halved while it
// lowers that objective, and the multiplier alpha is moved along the path towards chi^2 / N = 1. The run ends
// when chi^2 / N is within 1 % of 1 (or within sqrt(2 / N), its own spread, when wider) and a step changes the
// image by less than 1 % of its flux, when the aim is out of reach (chi^2 no longer falls as alpha grows) or at
// the step limit; the flux is the target's after every step, so the limit only bounds the work.
#pragma once
#include <string>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AMatrix.h"

class AMapSet;
class CWnd;

// Names of the maps written into the work folder.
namespace entromem {
inline constexpr const char* kBeam = "mmee^B.exm";
inline constexpr const char* kDirty = "mmee^D.exm";
inline constexpr const char* kStart = "mmee^II.exm";
inline constexpr const char* kModel = "mmee^dd.exm";
inline constexpr const char* kResidual = "mmee^ddd.exm";
inline constexpr const char* kImage = "mmee^I.exm";
}  // namespace entromem

// What the iteration fits.
struct EntromapMemData {
  // J x N, J and N powers of two from 4: the dirty map (Jy/beam) and the dirty beam (1 at row J/2, column N/2)
  // over twice the map's field; the image covers rows J/4 .. 3J/4 - 1 and columns N/4 .. 3N/4 - 1.
  AMatrix<float> dirty, beam;
  double meanSquare = 0;    // X': the weighted mean of |V|^2 over the visibilities
  double noise = 0;         // variance of a visibility's real (or imaginary) part per unit weight
  double visibilities = 0;  // visibilities gridded (each is two independent data)
  double beamPeak = 0;      // the beam before its normalisation, for the log
};

struct EntromapMemSettings {
  int steps = 50;          // the step limit
  double flux = 0;         // the target (Jy); the start image's sum when 0
  double tau = 0.1;        // alpha at the start of the path
  double sigmaE = 0.001;   // the lowest pixel as a part of the default's level
  int options = 1;         // bit 0: start from the start image (else from the default)
};

// One row of the log's history.
struct EntromapMemRow {
  double v[17] = {};
};

struct EntromapMemOutcome {
  int steps = 0;          // steps done
  int reached = 0;        // 1 when chi^2 / N came to 1 (within 1 % or its spread)
  double chi2N = 0;       // of the final image
  double flux = 0;        // its sum
  double alpha = 0;       // the last multiplier
  double smallestA = 0;   // the smallest misfit reached
  int newSmallest = 0;    // steps that reached a new smallest misfit
  int pixels = 0;
  double SDI = 0, SRI = 0;         // sum D I and sum R I of the final image
  double Imin = 0, Imax = 0, Imax1 = 0, floor = 0;  // of the final image, the start's peak, the lowest pixel
  long convolutions = 0;  // beam convolutions done (two FFTs of twice the field each)
  std::vector<EntromapMemRow> history;  // every step's row, the start first
};

// start: the map's size (J/2 x N/2), used with option bit 0 when its sum is positive. The maps go into `maps`
// (under folder); the caller commits the set. 1 when the iteration ended by itself or at its limit; 0 when
// stopped through the flag, when the inputs do not fit (sizes, no positive target flux, no noise figure) or a
// map could not be written.
int MaxEntropyIteration(const EntromapMemData& data, const AMatrix<float>& start, const EntromapMemSettings& settings,
                        const CString& folder, AMapSet& maps, CWnd* status, int* stop,
                        EntromapMemOutcome* outcome = nullptr);

// The log of a run: five head lines, then ten history rows (the first four states, then the latest six in ring
// order), each of five lines of three entries and a sixth of chi^2 / N and the flux.
std::string EntromapMemLog(const EntromapMemOutcome& outcome, const EntromapMemData& data,
                           const EntromapMemSettings& settings);

// The beam convolution of images of the map's field on a J x N canvas (twice the field), by FFT.
class EntromapBeamConvolver {
public:
  EntromapBeamConvolver();
  ~EntromapBeamConvolver();
  EntromapBeamConvolver(const EntromapBeamConvolver&) = delete;
  EntromapBeamConvolver& operator=(const EntromapBeamConvolver&) = delete;

  // The beam (J x N, centre at J/2, N/2); false when the sizes cannot be transformed.
  bool Init(const AMatrix<float>& beam);
  // out = B * x over the field, x and out of (J/2) x (N/2) values row after row (double).
  void Apply(const double* x, double* out);
  int FieldRows() const { return J_ / 2; }
  int FieldColumns() const { return N_ / 2; }
  long Count() const { return count_; }

private:
  struct Impl;
  Impl* impl_ = nullptr;
  int J_ = 0, N_ = 0;
  long count_ = 0;
};
