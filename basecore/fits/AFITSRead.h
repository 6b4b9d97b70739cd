// Readers of the random groups of a UV-FITS file, one record header and its values at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/ABlockBuffer.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXGroup.h"

class ABlockPipeline;
class AFITS;
class AUVXVisibility;
class CProgressCtrl;

class ABaseFITSRead {
public:
  // Neither the file nor the progress bar (may be null) is owned.
  ABaseFITSRead(AFITS* fits, CProgressCtrl* progress) : m_fits(fits), m_progress(progress) {}
  ABaseFITSRead(const ABaseFITSRead&) = delete;
  ABaseFITSRead& operator=(const ABaseFITSRead&) = delete;
  virtual ~ABaseFITSRead() = default;

  // Delivers nothing and returns 1.
  virtual int GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& number);

protected:
  AFITS* m_fits;
  CProgressCtrl* m_progress;
};

// Walks the groups in file order. Read in place, a block of about 1 MiB is read on the caller's thread
// when its first group is asked for; read ahead, threads of the reader read blocks of about 2 MiB
// (several at once, at their places in the file, so that the file's position is not used) and decode
// each whole into records while the caller works through the one before.
class AFITSRead : public ABaseFITSRead {
public:
  // The headers of fits must have been read. Files whose groups cannot be read as
  // ZID records deliver nothing (see Failed).
  AFITSRead(AFITS* fits, CProgressCtrl* progress);
  ~AFITSRead() override;

  // The next group: 1, with number its 0-based index; 0 after the last group or when the
  // file cannot be read. The values object is given the file's shape when it lacks it.
  // The progress bar gets the range 0 to 100 and each new percentage of groups delivered.
  int GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& number) override;

  // 1 when the groups can be read as ZID records: a BITPIX of -32, -64, 16 or 32 and groups of
  // the parameters and COMPLEX 3 x STOKES x FREQ x IF values, at least one of them.
  static int GroupsReadable(AFITS& fits);

  // Before the first group: 0 reads in place, n > 0 ahead with n threads. Without a call, groups of more
  // than 16 MiB are read ahead by the threads the machine offers, fewer in place. The file must stay
  // open and unwritten until the reader is gone.
  void SetReadThreads(int threads);
  // A block read ahead: count records, each a header in kHead bytes and then its values (Values() of
  // them), stride bytes apart; the first one's group index and its slot (0 .. Slots() - 1), which no
  // other block uses while this one is made or held.
  struct Block {
    static constexpr size_t kHead = 32;
    char* records = nullptr;
    size_t stride = 0;
    int count = 0;
    int32_t first = 0;
    int slot = 0;

    AUVXGroup& head(int k) const { return *reinterpret_cast<AUVXGroup*>(records + (size_t)k * stride); }
    AUVXComplex* values(int k) const {
      return reinterpret_cast<AUVXComplex*>(records + (size_t)k * stride + kHead);
    }
  };
  // Before the first group, read ahead: work done on each block on the thread that decoded it, before the
  // caller gets it.
  using BlockWork = std::function<void(Block& block)>;
  void SetBlockWork(BlockWork work);
  // The next block whole (read ahead, whatever was set): 1, or 0 after the last block or when the file
  // cannot be read (see Failed). Not mixed with GetUVGVis. The block stays until the next call; the
  // progress is the caller's (Progress).
  int NextBlock(Block& block);
  // The groups up to count delivered: the bar gets each new percentage.
  void Progress(int32_t count) {
    if (m_bar && count >= m_nextPercentAt) SendPercent(count);
  }

  int GroupsPerBlock() const { return m_perBlock; }
  int Slots() const;
  int Values() const { return m_values; }
  int Delivered() const { return m_delivered; }
  // 1 when the groups cannot be read as ZID records (group size 0, a BITPIX other than
  // -32, -64, 16 and 32, a data array that is not COMPLEX 3 x STOKES x FREQ x IF), or after the
  // whole groups of a file cut short (or a read that failed) were delivered.
  int Failed() const { return m_failed; }

private:
  // In place: reads the next block into m_buffer; 0 at the end or on failure.
  int LoadBlock();
  // Read ahead: starts the threads at the first block; 0 when the buffers cannot be had.
  int StartAhead();
  void MakeBlock(int64_t block, int slot, int worker);
  // The next block read ahead into m_now; 0 at the end (Failed set when groups are missing).
  int TakeBlock();
  void SendPercent(int32_t count);

  AFITS* m_file;
  CProgressCtrl* m_bar;
  int32_t m_total = 0;
  int32_t m_groupSize = 0;
  int32_t m_perBlock = 0;
  int32_t m_delivered = 0;
  int32_t m_lastPercent = 0;
  int32_t m_nextPercentAt = 0;  // the count of groups that makes the next percentage
  int m_failed = 0;
  // The shape of the values, looked up once: the axis search is slow beside a group's decoding.
  int m_IFs = 0, m_channels = 0, m_stokes = 0;
  int m_values = 0;    // values a group
  size_t m_stride = 0;  // bytes of a decoded record
  int m_threads = -1;  // -1 until chosen

  // In place.
  int32_t m_left = 0;
  int32_t m_loaded = 0;
  int m_cutShort = 0;  // the last block held the whole groups left in a file cut short
  ABlockBuffer m_buffer;
  char* m_pos = nullptr;

  // Read ahead: the groups whole in the file, each slot's records and groups (fewer than asked when a
  // read fell short), each worker's raw block.
  struct Slot {
    ABlockBuffer records;
    int count = 0;
    int whole = 0;  // every group asked for was read
  };
  int32_t m_perPiece = 0;   // groups a read of a thread
  int32_t m_inFile = 0;     // the whole groups in the file, for the threads
  int32_t m_available = 0;  // the groups to deliver: fewer after a read fell short
  std::vector<Slot> m_slots;
  std::vector<ABlockBuffer> m_raw;
  std::vector<ABlockBuffer> m_staging;  // each thread's decoded piece, without work on the blocks
  BlockWork m_work;
  Block m_now;
  int m_inBlock = 0;
  int m_ended = 0;
  std::unique_ptr<ABlockPipeline> m_pipeline;  // last: its threads end before the buffers go
};
