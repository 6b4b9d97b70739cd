// Reader of all records of a ZID file in file order, through blocks of records.
#pragma once
#include <cstring>
#include <memory>

#include "foundation/ABlockBuffer.h"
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

class ABackgroundJob;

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

  // From now on each next block is read on a thread while the records of this one are delivered: the
  // file must be left alone meanwhile, until the last record was delivered, Quiet was called or the
  // reader is gone. Called before the first record, it makes the blocks about kAheadBytes.
  void ReadAhead();
  static constexpr int kAheadBytes = 4 << 20;
  // Waits for the block under way: the file is the caller's until the next record is asked for.
  void Quiet();

protected:
  // 1 when a record is in the block, loading the next block when it is used up.
  int Ready();
  // The next record of the block, counted as delivered.
  const char* Take(int& record);

  int m_unread = 0;     // records not yet loaded
  int m_loaded = 0;     // records loaded so far, from the start of the file
  int m_block = 0;      // records per block
  ABlockBuffer m_buffer;
  char* m_pRead = nullptr;
  int m_total = 0;      // records of the file
  int m_recSize = 0;

private:
  // The block read ahead: its buffer, its records (0: none under way) and whether it was read.
  ABlockBuffer m_ahead;
  int m_aheadCount = 0;
  int m_aheadOk = 0;
  std::unique_ptr<ABackgroundJob> m_job;  // last: it ends before the buffers go
};
