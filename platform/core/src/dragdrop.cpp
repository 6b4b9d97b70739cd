/*
 * Passes a heap-allocated list of paths around as an HDROP, which plat::MakeDrop creates, the
 * query functions read by index and DragFinish deletes, ending the handle's life.
 */
#include "platcore/dragdrop.h"

#include <cstring>

namespace {

struct Drop {
  std::vector<CString> paths;
};

Drop* of(HDROP h) { return reinterpret_cast<Drop*>(h); }

}  // namespace

HDROP plat::MakeDrop(const std::vector<CString>& paths) { return reinterpret_cast<HDROP>(new Drop{paths}); }

CString plat::DroppedFile(HDROP drop, UINT index) {
  Drop* d = of(drop);
  return d && index < d->paths.size() ? d->paths[index] : CString();
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buf, UINT size) {
  Drop* d = of(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFFu) return (UINT)d->paths.size();
  if (index >= d->paths.size()) return 0;
  const CString& p = d->paths[index];
  if (!buf) return (UINT)p.GetLength();
  if (size == 0) return 0;
  // One byte is kept for the terminator: a 10-character path with size 4 copies 3 characters, adds
  // the zero and returns 3.
  UINT n = std::min<UINT>((UINT)p.GetLength(), size - 1);
  std::memcpy(buf, p.GetString(), n);
  buf[n] = 0;
  return n;
}

void DragFinish(HDROP drop) { delete of(drop); }
