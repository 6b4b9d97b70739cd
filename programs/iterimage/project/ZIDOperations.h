// The ZID operations a run is built from: the initial work file, copies with or without a change of Stokes
// products, files filled with a constant, and one file added to or taken from another. They run on any
// thread, report to the progress bar and stop when the stop flag is raised; messages go through the UI hooks.
#pragma once
#include <complex>

#include <platcore/CString.h>

class AStokesMix;
class AUVXStokes;
class CProgressCtrl;
class ZorFFProject;
class ZorFFUVXTimes;

// The position of the combination's Stokes code in the block (the combination code, else the code of the
// product it names); -1 when the block lacks it or is empty.
int StokesPosition(const AStokesMix& mix, const AUVXStokes& stokes);

// A copy of the input: as it is (changeStokes 0) or with one product per combination of the input's
// parallel hands (1). The output is written beside itself and replaces the old one only when complete; 0 on
// failure or stop, the old output staying as it was.
int CopyZIDFile(const CString& input, const CString& output, CProgressCtrl* progress, int* stop, int changeStokes);
// As CopyZIDFile with every value set to the constant (weights of the combinations with changeStokes 1).
int FillZID(const CString& input, const CString& output, std::complex<float> value, CProgressCtrl* progress,
            int* stop, int changeStokes);
// The initial work file of the project: the unflagged records of its selected sources on their used
// baselines, in its products; the times list gets one item per time, source and FQ ID. Written through a
// scratch file; 0 on failure or stop (the list then empty), the old output staying as it was.
int CreateInitialZID(ZorFFProject& project, const CString& output, ZorFFUVXTimes& times, CProgressCtrl* progress,
                     int* stop);
// Adds (add 1) or subtracts (add 0) the other file's values to or from the target's in place, where both
// weights are above 0; weights stay. The files must hold the same records. 0 on failure or stop, with the
// target's header not rewritten: its values are then partly changed and the file must be made anew.
int ZIDAddZID(const CString& target, const CString& other, int add, CProgressCtrl* progress, int* stop);
// Deletes the project's work files and maps (the initial file too unless keepInitial); failures are ignored.
void RemoveWorkFiles(ZorFFProject& project, int keepInitial);
