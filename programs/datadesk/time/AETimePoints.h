// The points of the time editor: one value of one baseline in one time bin, as the graph, the tables and
// the statistics share them, and the loader that averages the records of the open file into them.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"

class AUVXFile;
class CProgressCtrl;
class CString;
struct AETimeSelection;

// Point state bits; a point needs writing when its flags are at least kNeedsWrite.
enum : uint16_t {
  kPointFlagged = 0x0001,      // flagged (at load: a record of the bin had a negative weight)
  kFlagAllPending = 0x0002,    // flag every value of the records
  kUnflagAllPending = 0x0004,  // unflag every value of the records
  kUnflagAllMade = 0x1000,
  kFlagAllMade = 0x2000,
  kValueEdited = 0x4000,       // offset or replacement
  kFlagToggled = 0x8000,       // the used value's flagged state differs from the file
  kNeedsWrite = 0x1000,
};

#pragma pack(push, 1)
struct AEBFXYRec {
  uint16_t flags;
  uint32_t first;  // first record of the bin, from 1
  uint32_t count;  // records averaged
  double time;     // bin start, or the record time without averaging
  float re;        // mean real part (part "Weight": mean |weight|)
  float im;        // mean imaginary part (0 for "Weight")
  int8_t ant1;
  int8_t ant2;
};

struct AESBFXYRec {
  uint32_t first;
  uint32_t count;
  float value;
  uint16_t flags;
  uint16_t baseline;  // antenna 1 in the low byte, antenna 2 in the high byte
};

struct AERangePos {
  int32_t first;  // first and last element of the bin
  int32_t last;
  double time;    // bin start
};
#pragma pack(pop)

static_assert(sizeof(AEBFXYRec) == 28, "graph point size");
static_assert(sizeof(AESBFXYRec) == 16, "table element size");
static_assert(sizeof(AERangePos) == 16, "time row size");

// The graph's parts.
enum { kPartRe = 0, kPartIm = 1, kPartAmplitude = 2, kPartPhase = 3, kPartWeight = 4, kPartReIm = 5, kPartAmpPhase = 6 };

// The four flag operations of the graph and its table.
void FlagPoint(uint16_t& flags);
void UnflagPoint(uint16_t& flags);
void FlagAllValues(uint16_t& flags);
void UnflagAllValues(uint16_t& flags);
inline bool NeedsWrite(uint16_t flags) { return flags >= kNeedsWrite; }

// A point array whose first block holds a given number of points and grows by a given step; the blocks
// come through AMALLOC.
template <class T>
class AETimeArray : public AArray<T> {
public:
  // 1 when the first block could be had.
  int Reserve(int capacity, int step) {
    this->Free();
    this->step_ = step > 0 ? step : 256;
    if (capacity < 1) return 1;
    this->GrowBy(capacity);
    if (this->capacity() < capacity) return 0;
    this->count_ = 0;
    return 1;
  }
};
using AEBFXYArray = AETimeArray<AEBFXYRec>;

enum AELoadResult { kLoadFailed = -1, kLoadNoMemory = 0, kLoadOK = 1 };
inline constexpr const char* kNotEnoughMemory = "Not enough memory";

// Reads the source's records of the setup and fills points, one per selected baseline and time bin, in
// file order; lastRecord gets the number (from 1) of the last record read. No memory for the points:
// kLoadNoMemory and no points; a record that cannot be read whole: kLoadFailed and no points.
int LoadGraphPoints(const AETimeSelection& selection, AUVXFile& file, int source, int setup, int part,
                    CProgressCtrl* progress, AEBFXYArray& points, int& lastRecord);

// Ascending by ant1, then ant2, then time: -1, 0 or 1.
int ComparePointsByBaseline(const AEBFXYRec* a, const AEBFXYRec* b);
// Orders the points with ComparePointsByBaseline, as the graph is built from them.
void SortPointsByBaseline(AEBFXYArray& points);

// Writes every point that needs writing into the records of its bin (of the source and setup, flag byte 0)
// and clears its flags once the whole bin is written. Sorts the points by first record, ant1, ant2.
// Returns an AEWriteBackResult; on failure error holds the message and the points not written keep their
// flags.
int StoreGraphEdits(AEBFXYArray& points, int lastRecord, const AETimeSelection& selection, AUVXFile& file,
                    int source, int setup, int part, CProgressCtrl* progress, CString& error);
