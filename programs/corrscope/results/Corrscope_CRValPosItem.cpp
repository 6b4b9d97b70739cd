/*
 * Reads and writes the correlation-values file. WriteCRFile lays down the blocks first and the
 * head last, once the offsets are known. A reader takes the head through ReadCRHead, whose checks
 * of counts and offsets ReadCRBlock relies on without repeating them.
 */
#include "results/Corrscope_CRValPosItem.h"

#include <cstring>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>

namespace corrscope {

// A path of 255 bytes fits with its terminating zero; one of 256 leaves the field empty.
int SetHeadPath(Corrscope_CRHead& head, const CString& path) {
  std::memset(head.zid, 0, sizeof head.zid);
  const size_t n = path.str().size();
  if (n >= sizeof head.zid) return 0;
  std::memcpy(head.zid, path.GetString(), n);
  return 1;
}

int ReadCRHead(ABFile& file, Corrscope_CRHead& head) {
  const int64_t size = file.GetFileSize();
  if (size < (int64_t)sizeof head || !file.Seek(0) || !file.ReadL(&head, sizeof head)) return 0;
  if (head.IFs < 0 || head.IFs > kCRMaxIFs) return 0;
  if (!std::memchr(head.zid, 0, sizeof head.zid)) return 0;
  for (int i = 0; i < head.IFs; ++i) {
    const Corrscope_CRDirEntry& e = head.dir[i];
    if (e.count < 0 || e.offset < (int64_t)sizeof head || e.offset > size) return 0;
    // Compares in whole items: 72 bytes behind the offset hold 3 items of 24 bytes, so a count of
    // 4 is refused.
    if ((size - e.offset) / (int64_t)sizeof(Corrscope_CRValPosItem) < e.count) return 0;
  }
  return 1;
}

int ReadCRBlock(ABFile& file, const Corrscope_CRHead& head, int block, Corrscope_CRValPosItemArray& out) {
  out.Free();
  if (block < 0 || block >= head.IFs) return 0;
  const Corrscope_CRDirEntry& e = head.dir[block];
  if (e.count == 0) return 1;
  if (out.GrowBy(e.count).count() != e.count) return 0;
  if (!file.Seek(e.offset) || !file.ReadL(out.lpArray(), (int64_t)e.count * (int64_t)sizeof(Corrscope_CRValPosItem))) {
    out.Free();
    return 0;
  }
  return 1;
}

int WriteCRFile(const CString& path, Corrscope_CRHead& head, Corrscope_CRValPosItemArray* const* blocks) {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  // Leaves a gap for the head, which is filled in at the end.
  int ok = f.Seek((int64_t)sizeof head);
  for (int i = 0; ok && i < head.IFs; ++i) {
    Corrscope_CRValPosItemArray& a = *blocks[i];
    head.dir[i].count = a.count();
    head.dir[i].offset = f.Tell();
    ok = head.dir[i].offset >= (int64_t)sizeof head &&
         (a.count() == 0 || f.WriteL(a.lpArray(), (int64_t)a.count() * (int64_t)sizeof(Corrscope_CRValPosItem)));
  }
  ok = ok && f.Seek(0) && f.Write(&head, (int)sizeof head);
  // The file is closed after a failure too, and before the rename; a failing close also keeps the
  // old file at path.
  ok = f.Close() && ok;
  if (ok) ok = plat::renameFile(scratch, path) == 0;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

}  // namespace corrscope
