// The pieces of the gain step that stand on their own: a sub-gain file's IF record, the gains of a step's
// sub-gain files gathered into one array, the GND gain file, and the gains applied to a ZID file.
#pragma once
#include <complex>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AStokesMix.h>

class AGainArray;
struct AGainParItem;
class AUVXStokes;
class CProgressCtrl;
class ZorFFProject;
struct ZorFFSelfCalPar;

// The IF record of a gain item: reference time and frequency and the six complex terms (constant, time,
// frequency, time x frequency, time^2, frequency^2); an IF outside the channel range gets c0 = (NaN, NaN) and
// zeros elsewhere.
void ZorFFGainParRecord(AGainParItem& p, double t0, double f0, const std::complex<float> c[6], bool inRange);

// The result line of a work item's gain search: the mean misfit and the mean number of solver iterations
// (rounded down) of its good intervals, or "ERROR, Unknown" without any.
CString ZorFFConvergenceLine(double misfitSum, long iterationSum, int solutions);

// The items of the sub-gain files of the listed work items in one array of IFs x gain Stokes. The gain Stokes
// are the project's combinations, then the products of two-product combinations that the list lacks; such a
// product takes its combination's solutions when the step has none of its own. Items that do not load are
// left out; the number of files with such items.
int ZorFFGatherGains(ZorFFProject& project, const std::vector<int>& written, int IFs, AGainArray& gains,
                     AArray<AStokesMix>& gainStokes);

// The GND file (header and array) through a scratch file beside it; 0 when it cannot be written (the old file
// stays). With kept, the complete scratch file is left for the caller to move (its path in *kept).
int ZorFFWriteGainFile(const CString& path, AArray<AStokesMix>& gainStokes, AGainArray& gains, double date,
                       CString* kept = nullptr);

// The gains applied to every record of the file (amplitude and phase as the switches say) through a scratch
// copy that replaces it (or the output, when one is named) only when every record was written; unsolved gets the
// records left unchanged for want of a solution. 0 on failure or stop, the file as it was.
int ZorFFApplyGains(const CString& path, AGainArray& gains, AUVXStokes& gainStokes, const ZorFFSelfCalPar& sc,
                    CProgressCtrl* progress, int* stop, int* unsolved, const CString& output = CString());
