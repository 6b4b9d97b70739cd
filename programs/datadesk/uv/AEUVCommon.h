// What the spatial editors share: the (record, frequency) pair of a listed point, the value of a visibility by
// display type, the unit texts of the header, and the walk over the records of one source and setup that
// writes a changed record back in place.
#pragma once
#include <cstdint>
#include <functional>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXMinMax.h"

class ABaseLine;
class ABitArray;
class AUVXFile;
class AUVXFreqs;
class AUVXGroup;
class AUVXVisibility;
class CProgressCtrl;

#pragma pack(push, 1)
struct AEUVRPosRec {
  int32_t record;  // from 0
  int32_t freq;    // frequency index within the setup
};
#pragma pack(pop)
static_assert(sizeof(AEUVRPosRec) == 8, "point position size");

class AEUVRPosArray : public AArray<AEUVRPosRec> {
public:
  AEUVRPosArray() : AArray<AEUVRPosRec>(0, 0, 256) {}
};

// Display types of the plane and the radius editors.
enum { kUVReal = 1, kUVImag = 2, kUVAmplitude = 3, kUVPhase = 4, kUVNone = 5 };

// The value of a visibility for a display type: re, im or amplitude times s, the phase in degrees, 0.5 for
// "None".
double AEUVValue(int type, const AUVXComplex& c, double s);

// The upper-cased BUNIT of the file's header.
CString AEUVBunit(AUVXFile& file);
// "[%sJy]" for a unit in Jansky; else empty (plane) or "[%s" + BUNIT + "]" (radius).
CString AEUVUnitText(const CString& bunit, bool named);

// The header's ranges, the highest frequency of the setup and its frequency list's size.
struct AEUVRanges {
  AUVXMinMax mnmx;
  double fmax = 0;
  int freqs = 0;
};
int AEUVReadRanges(AUVXFile& file, int setup, AEUVRanges& r);

// One record as the walk hands it on: visit returns true when it changed the values, which are then written
// back in place before the walk goes on.
using AEUVVisit = std::function<bool(int record, AUVXGroup& group, AUVXVisibility& vis, const AUVXFreqs& freqs)>;

// Walks the records of source in setup whose baseline is in set (every record when set is null) until *stop
// is raised. kWalkDone when the walk ended normally or stopped; kWalkWriteFailed when a changed record could
// not be written (the walk ends there); kWalkReadFailed when a record could not be read whole.
enum { kWalkReadFailed = -1, kWalkWriteFailed = 0, kWalkDone = 1 };
int AEUVWalk(AUVXFile& file, int source, int setup, CProgressCtrl* progress, const ABaseLine* set,
             const int* stop, const AEUVVisit& visit);
// The message of a failed walk over path; empty for kWalkDone.
CString AEUVWalkFailure(int result, const CString& path);

// Whether frequency k is marked (every frequency without a mask).
bool AEUVMarked(const ABitArray* mask, int k);
