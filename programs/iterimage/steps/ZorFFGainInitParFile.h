// The gain start file of a project ("_sglog.log"): an int32 count of work items, then one 6144-byte block per
// work item of 64 antenna records (record n for antenna number n), each the six complex coefficients of the
// terms 1, t, f, t^2, t f, f^2 in the solver's normalised units. The next solve of a work item starts from its
// block.
#pragma once
#include <cstdint>

#include <foundation/AFile.h>
#include <platcore/CString.h>

struct ZorFFGainInitRecord {
  double c[6][2];  // (re, im) of each term
};

static_assert(sizeof(ZorFFGainInitRecord) == 96, "gain start record");

class ZorFFGainInitParFile : public AFile {
public:
  enum { kAntennas = 64, kRecordBytes = 96, kBlockBytes = kAntennas * kRecordBytes };
  using Block = ZorFFGainInitRecord[kAntennas];

  // The file of `blocks` default blocks (constant term 1 + 0i, the others 0), written beside the path and moved
  // over it when complete, then open for reading and writing. 0 when it cannot be made (the old file stays).
  int Create(const CString& path, int blocks);
  // An existing file for reading and writing, its count read and checked against its size. 0 when either fails.
  int Open(const CString& path);
  int Blocks() const { return blocks_; }

  // Block a; 0 for a block the file does not hold or a short read.
  int ReadBlock(int a, Block& block);
  int WriteBlock(int a, const Block& block);
  static void DefaultBlock(Block& block);
  static int64_t BlockOffset(int a) { return 4 + (int64_t)a * kBlockBytes; }

private:
  int blocks_ = 0;
};
