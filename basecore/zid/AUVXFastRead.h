// Reader of all records of a ZID file in file order, through blocks of records.
#pragma once
#include <cstring>

#include "zid/AUVXComplex.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXRead.h"

// A record where it lies in a reader's block, valid until the reader's next call: the header
// copied out and the values' bytes (count values of 12 bytes each, not aligned).
struct AUVXRecordView {
  AUVXGroup group;
  const char* values = nullptr;
  int count = 0;

  AUVXComplex value(int k) const {
    AUVXComplex c;
    std::memcpy((void*)&c, values + (size_t)k * sizeof(AUVXComplex), sizeof(AUVXComplex));
    return c;
  }
  size_t valueBytes() const { return (size_t)count * sizeof(AUVXComplex); }
};

class AUVXFastRead : public AUVXBaseRead {
public:
  AUVXFastRead(AUVXFile* file, CProgressCtrl* progress);
  ~AUVXFastRead() override;

  // The next record: header, values (an object shaped by the file) and its number from 0;
  // 1, or 0 when none is left or a block could not be read whole (see Failed).
  int GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& record);
  // The same without copying the values out of the block.
  int GetView(AUVXRecordView& view, int& record);

  int blockRecords() const { return m_block; }

protected:
  // 1 when a record is in the block, loading the next block when it is used up.
  int Ready();
  // The next record of the block, counted as delivered.
  const char* Take(int& record);

  int m_unread = 0;     // records not yet loaded
  int m_loaded = 0;     // records loaded so far, from the start of the file
  int m_block = 0;      // records per block
  char* m_pBuffer = nullptr;
  char* m_pRead = nullptr;
  int m_total = 0;      // records of the file
  int m_recSize = 0;
};
