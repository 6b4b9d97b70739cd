// The simulated ZID file: one record of empty visibilities (0, 0, weight 1) per UV scratch record, and
// the FQ, SU, AN, NX and BL tables.
#pragma once
#include <platcore/CString.h>

class AMObsPar;
class AUVXHeader;
class AUVXSources;
class AUVXTable;
struct AMWorkLink;

// Writes the observation's output ZID path from the scratch file, through a scratch ZID file beside it
// that replaces the output only when complete. 1 when written; 0 when a file cannot be opened or
// written ("Can`t write file: " + path) or the run was stopped, and then the output path is untouched.
int CreateSimulatedZID(const AMWorkLink& link, const CString& scratchPath, const AMObsPar& obs);

// "SU" of one row per source (the caller deletes it); bandwidth is the BANDWIDTH value.
AUVXTable* MakeSUTable(const AUVXHeader& header, const AUVXSources& sources, double bandwidth);
// "AN" of one row per telescope of the observation, left-handed station coordinates (the caller deletes it).
AUVXTable* MakeANTable(const AMObsPar& obs, const AUVXHeader& header);
