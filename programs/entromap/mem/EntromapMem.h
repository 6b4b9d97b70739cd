// The maximum-entropy deconvolution of entromap: from the half-plane beam and map grids of the imaging
// engine and a start image, one pixel per step is moved to the value that raises F = S - tau1 chi^2 most.
// Intermediate and final images go to the work folder as "mmee^*.exm" maps, the history to a text log.
#pragma once
#include <complex>

#include <platcore/CString.h>

#include "foundation/AMatrix.h"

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

// beamGrid, mapGrid: J rows by C columns (v = 0 in row J/2, u = 0 in column 0), changed in place.
// start: J rows by N = 2C - 2 columns, used when bit 0 of options is set. steps: the step limit (one
// pixel per step). X, Y: twice the weighted sum of squared amplitudes and twice the count of the
// gridded visibilities. folder ends with a separator. status and stop may be null.
// 1 when the iteration ran to its end; 0 when stopped through the flag, or when the grids are not
// J x C with J and C - 1 powers of two (J >= 2, C >= 3) or the start image does not fit them.
int MaxEntropyIteration(AMatrix<std::complex<float>>& beamGrid, AMatrix<std::complex<float>>& mapGrid,
                        const AMatrix<float>& start, int options, int steps, double tau, double sigmaE,
                        double X, double Y, const CString& logPath, const CString& folder, CWnd* status,
                        int* stop);
