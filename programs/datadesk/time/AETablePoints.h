// The elements of the table editor: one value per selected matrix cell and time bin, with the time rows
// that group them, loaded from the open file and written back after the table dialog.
#pragma once
#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "time/AETimePoints.h"

class AUVXFile;
class CProgressCtrl;
struct AETimeSelection;
struct AUVXComplex;

using AESBFXYArray = AETimeArray<AESBFXYRec>;
using AERangeArray = AArray<AERangePos>;

// The table's parts.
enum { kTablePartAmplitude = 0, kTablePartPhase = 1, kTablePartRe = 2, kTablePartIm = 3, kTablePartWeight = 4 };

// The part of a value (phase in radians, the weight as |w|); setting keeps the rest of the value.
double TablePartValue(const AUVXComplex& v, int part);
void SetTablePartValue(AUVXComplex& v, int part, double x);

// Reads the source's records of the setup into elements, one per selected matrix cell and time bin, and one
// time row per bin that has elements; the cells above the diagonal take Stokes B of the records in their
// stored order, those below Stokes A with the pair swapped. Results as LoadGraphPoints.
int LoadTablePoints(const AETimeSelection& selection, AUVXFile& file, int source, int setup,
                    CProgressCtrl* progress, AESBFXYArray& elements, AERangeArray& rows, int& lastRecord);

// Any element edited or flagged in the table.
bool HasTableEdits(const AArray<AESBFXYRec>& elements);

// Writes the edited elements (0x4000 or 0x8000 set) into the records of their bins, Stokes B by the record's
// pair and Stokes A by the swapped pair, the source's records of the setup only: a typed value (0x8000)
// replaces the record's value in the part, a changed flag (0x4000) sets the weight's sign from bit 0x0001.
// The elements of a bin written whole get their edit bits cleared. Returns an AEWriteBackResult; on failure
// error holds the message.
int StoreTableEdits(AArray<AESBFXYRec>& elements, int lastRecord, const AETimeSelection& selection, AUVXFile& file,
                    int source, int setup, CProgressCtrl* progress, CString& error);

