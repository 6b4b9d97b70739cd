// A ZID file of the UV-FITS kind written as a UV-FITS random-groups file.
#pragma once
#include <platcore/CString.h>

#include "import/AFWriteWork.h"

class AUVXFile;

// Why a file without a frequency setup is not exported: its channel step is not known.
inline constexpr const char* kNoFrequencyTable = "File has no FQ table";

struct AUFWriteResult {
  int written = 0;  // groups written
  CString error;    // why a failed run failed
};

// Writes the primary header with the history lines, every unflagged record (times to 0.01 s)
// and the tables into a scratch file beside outPath, which replaces outPath only when every
// write succeeded. 1 completed, 0 stopped, -1 failed; on stop or failure nothing is left and an
// older outPath stays as it was. A file whose "FQ" table is missing or holds no setup fails
// with kNoFrequencyTable before anything is written.
int AUFWriteUVFits(AUVXFile& zid, const CString& outPath, const CString* history, int lines, int saveSUNX,
                   const AFWorkLink& link, AUFWriteResult* result = nullptr);

// The time written for a record: the day fraction of the observation date plus the record
// time in seconds rounded to 0.01 s (halves away from zero), in days.
double AUFGroupTime(double obsDate, double seconds);
