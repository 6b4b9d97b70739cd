/*
 * Reads and writes profile segments in binary form, stopping at the first failure.
 */
#include "maps/ACrossMapItem.h"

#include <platcore/files.h>


int ACrossMapItem::Load(ABFile& f) {
  double v[4];
  if (!f.ReadL(v, sizeof v)) return 0;
  x1 = v[0];
  y1 = v[1];
  x2 = v[2];
  y2 = v[3];
  return xs.Load(f) && ys.Load(f) ? 1 : 0;
}

int ACrossMapItem::Store(ABFile& f) {
  const double v[4] = {x1, y1, x2, y2};
  return f.WriteL(v, sizeof v) && xs.Store(f) && ys.Store(f) ? 1 : 0;
}

int StoreCrossFile(ACrossItems& items, const CString& path) {
  AFile f;
  // A failed open returns before the removal below, so a file that already existed is not deleted.
  if (path.IsEmpty() || !f.Open(path, 0x8501)) return 0;
  const int ok = items.Store(f);
  const int closed = f.Close();
  if (ok && closed) return 1;
  // The file is closed by now, and a failed close counts as a failed store.
  plat::removeFile(path);
  return 0;
}
