/*
 * Keeps the solver's start values in fixed-size blocks that can be read and rewritten in place.
 * Create builds the whole file under a scratch name, renames it over the target and finishes
 * through Open, whose accepted count then bounds ReadBlock and WriteBlock.
 */
#include "steps/ZorFFGainInitParFile.h"

#include <cstdio>
#include <vector>

#include <foundation/FilePath.h>

void ZorFFGainInitParFile::DefaultBlock(Block& block) {
  for (ZorFFGainInitRecord& r : block) {
    for (auto& t : r.c) t[0] = t[1] = 0.0;
    r.c[0][0] = 1.0;
  }
}

int ZorFFGainInitParFile::Create(const CString& path, int blocks) {
  Close();
  blocks_ = 0;
  if (blocks < 0) return 0;
  AFile out;
  CString scratch;
  if (!OpenScratchFile(path, out, scratch)) return 0;
  Block b;
  DefaultBlock(b);
  const int32_t n = blocks;
  int ok = out.WriteL(&n, sizeof n);
  for (int a = 0; ok && a < blocks; ++a) ok = out.WriteL(b, sizeof b);
  // Close runs even after a failed write, so the scratch file is closed before it is renamed or
  // removed.
  ok = out.Close() && ok;
  if (!ok || std::rename(scratch.GetString(), path.GetString()) != 0) {
    std::remove(scratch.GetString());
    return 0;
  }
  return Open(path);
}

int ZorFFGainInitParFile::Open(const CString& path) {
  Close();
  blocks_ = 0;
  if (!AFile::Open(path.GetString(), 0x8001)) return 0;
  int32_t n = 0;
  // A count of 2 needs at least 4 + 2 * 6144 = 12292 bytes; a longer file is accepted.
  if (!Seek(0) || !ReadL(&n, sizeof n) || n < 0 || BlockOffset(n) > GetFileSize()) {
    Close();
    return 0;
  }
  blocks_ = n;
  return 1;
}

int ZorFFGainInitParFile::ReadBlock(int a, Block& block) {
  if (!IsOpen() || a < 0 || a >= blocks_) return 0;
  return Seek(BlockOffset(a)) && ReadL(block, sizeof block);
}

int ZorFFGainInitParFile::WriteBlock(int a, const Block& block) {
  if (!IsOpen() || a < 0 || a >= blocks_) return 0;
  return Seek(BlockOffset(a)) && WriteL(block, sizeof block);
}
