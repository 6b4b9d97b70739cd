// Model visibilities of CLEAN-component maps, component texts or a constant, added to (or taken from) the
// records of one source and FQ ID of a ZID file in place.
#pragma once
#include <cstdint>
#include <functional>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "project/ZorFFMapNameItem.h"

class ABaseLine;
class CProgressCtrl;

// One buffered record: its number, its (u, v) in seconds and a copy of its values.
struct ZorFFUVPVisItem;

// What the model pass reports to and polls; every member may be empty. The texts go through `line` (the
// status, Stokes and group lines), which the caller routes to its windows on their own thread.
struct ZorFFModelUI {
  enum Line { kStatus, kStokes, kGroup };
  int* stop = nullptr;
  CProgressCtrl* progress = nullptr;
  std::function<void(int line, const CString& text)> line;
};

// Records per block: the largest power of two whose records (plus four bytes each) fit in 70 % of the
// memory, the memory being the free physical memory capped at 1 GiB.
int ModelBlockRecords(int64_t memory, int recordSize);
// Forces the block to this many records when above 0 (tests); 0 returns to the memory's choice.
void SetModelBlockForTests(int records);

// 1 when done; 0 on failure, on a stop, or when a map has no component (its own message).
int ModelToZID(const CString& path, int source, int freqId, const AObjArray<ZorFFMapNameItem>* items, double constant,
               int zeroFirst, const ABaseLine* baselines, int add, const ZorFFModelUI& ui);
