// The in-place write-back of the time editor: the records of every time bin are read, handed to the
// caller's edit and written back where the edit changed them.
#pragma once
#include <cstdint>
#include <functional>

#include <platcore/CString.h>

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;
class CProgressCtrl;

// The caller's side of one pass over its items (graph points or table elements), ordered by the first
// record of their bin; items with the same first record make one bin.
struct AETimeWriteBackItems {
  int count = 0;
  // First record (from 1) of item i's bin.
  std::function<uint32_t(int i)> first;
  // Changes the values of a record of the bin made of items [begin, end); true when the record is to be
  // written back.
  std::function<bool(int begin, int end, const AUVXGroup& group, AUVXVisibility& values)> edit;
  // Every record of the bin [begin, end) was read and, where edited, written (may be empty).
  std::function<void(int begin, int end)> written;
};

enum AEWriteBackResult { kWriteBackFailed = -1, kWriteBackNoMemory = 0, kWriteBackOK = 1 };

// Visits, bin by bin, the records from a bin's first record up to the record before the next bin's
// first record (the last bin up to lastRecord). Only records of the source and setup whose flag byte is 0
// reach edit. Every read and write is checked: the first failure stops the pass with kWriteBackFailed and
// a message in error, keeping the records written before it. kWriteBackNoMemory when no room for one
// record's values could be had: nothing was written. Progress gets the percentage of items passed.
int WriteBackTimeBins(AUVXFile& file, int source, int setup, int lastRecord, const AETimeWriteBackItems& items,
                      CProgressCtrl* progress, CString& error);
