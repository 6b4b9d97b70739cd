// The restoring side of a CLEAN of a project: the restoring beam on the map grid, the model of the components
// seen through it, the beam area of the headers, and the four result maps written together.
#pragma once
#include <foundation/AMatrix.h>
#include <interaction/dialogs/ACleanBeamPar.h>
#include <platcore/CString.h>
#include <zid/TMnMx.h>

class AMapHeader;

// The question after a CLEAN that did not end by itself.
#define IDS_SAVE_CLEAN_RESULT 113

// Pixel sizes from the world ranges over the columns (x) and rows (y); false when a size is not positive (one
// row or column, an empty range).
bool MapPixelSizes(const TMinMax& range, unsigned rows, unsigned columns, double& dx, double& dy);

// The Gaussian of the beam's FWHMs at its position angle (degrees), sampled at multiples of dx and dy around the
// centre out to four sigmas: 2 round(Y / dy) + 1 rows and 2 round(X / dx) + 1 columns. 0 when it cannot be
// allocated.
int MakeRestoringKernel(const ACleanBeamPar& beam, double dx, double dy, AMatrix<float>& kernel);

// Adds every non-zero component, spread by the kernel centred on it, to the model; the parts of the kernel
// outside the map are left out.
void AddConvolvedComponents(const AMatrix<float>& components, const AMatrix<float>& kernel, AMatrix<float>& model);

// The Gaussian beam's area in pixels: pi a b / (4 ln 2 dx dy).
double BeamAreaPixels(double fwhm1, double fwhm2, double dx, double dy);

// Maps of kinds 5 (CLEAN), 6 (model), 7 (components) and 8 (residual) of project `number` in the folder, each
// with the header (the component map's unit "Jy" when the header's contains "/Beam") and the ranges. They go to
// scratch files and replace the old ones only when all four were written; else 0 with the path that failed in
// `failed`, and the old maps stay.
int WriteCleanMaps(const CString& folder, int number, const AMapHeader& header, const TMinMax& range,
                   AMatrix<float>& clean, AMatrix<float>& model, AMatrix<float>& components,
                   AMatrix<float>& residual, CString& failed);
