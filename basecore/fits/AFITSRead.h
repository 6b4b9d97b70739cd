// Readers of the random groups of a UV-FITS file, one record header and its values at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "zid/AUVXComplex.h"
#include "zid/AUVXGroup.h"

class ABackgroundJob;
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

// Walks the groups in file order through a block buffer of about 1 MiB (4 MiB with the read ahead).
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
  // the parameters and COMPLEX 3 x STOKES x FREQ x IF values.
  static int GroupsReadable(AFITS& fits);

  // Reads and decodes each next block on a thread while the groups of this one are delivered: the
  // file must be left alone meanwhile, until the last group was delivered or the reader is gone.
  // Called before the first group, it makes the blocks about 4 MiB.
  void ReadAhead();

  int GroupsPerBlock() const { return m_perBlock; }
  int Delivered() const { return m_delivered; }
  // 1 when the groups cannot be read as ZID records (group size 0, a BITPIX other than
  // -32, -64, 16 and 32, a data array that is not COMPLEX 3 x STOKES x FREQ x IF), or after the
  // whole groups of a file cut short were delivered.
  int Failed() const { return m_failed; }

protected:
  int32_t m_left = 0;
  int32_t m_loaded = 0;
  int32_t m_delivered = 0;
  int32_t m_lastPercent = 0;
  int32_t m_perBlock = 0;
  char* m_buffer = nullptr;
  char* m_pos = nullptr;
  AFITS* m_file;
  CProgressCtrl* m_bar;

  int32_t m_inBlock = 0;   // the next group's place in a decoded block
  int32_t m_groupSize = 0;
  int32_t m_total = 0;
  int m_failed = 0;
  int m_cutShort = 0;  // the last block held the whole groups left in a file cut short
  // The shape of the values, looked up once: the axis search is slow beside a group's decoding.
  int m_IFs = 0, m_channels = 0, m_stokes = 0;

private:
  // Reads the next block into m_buffer; 0 at the end or on failure.
  int LoadBlock();
  // A block's groups decoded: the record headers and the values, group after group.
  struct Decoded {
    std::vector<AUVXGroup> heads;
    std::vector<AUVXComplex> values;
  };
  void Decode(char* block, int groups, Decoded& out) const;

  // The block read ahead: its buffer, its groups (0: none under way) and whether the read succeeded.
  std::unique_ptr<char[]> m_ahead;
  int32_t m_aheadGroups = 0;
  int m_aheadOk = 0;
  std::unique_ptr<ABackgroundJob> m_job;
  // With the read ahead every block is decoded whole, the next one on the thread; m_decoded is this
  // block's form.
  Decoded m_now, m_next;
  int m_decoded = 0;
  int m_values = 0;  // values a group
};
