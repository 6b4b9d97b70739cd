#include "maps/ACrossMapItem.h"

#include <platcore/files.h>

#include <foundation/FilePath.h>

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

int StoreCrossFile(ACrossItems& items, const CString& folder, CString& path) {
  path.Empty();
  AFile f;
  CString name;
  // A name already taken is never reused: the file is created exclusively.
  for (int attempt = 0; attempt < 16; ++attempt) {
    name = folder + GetTempFileNameA();
    if (f.Open(name, 0x8501)) break;
    name.Empty();
  }
  if (name.IsEmpty()) return 0;
  const int ok = items.Store(f);
  const int closed = f.Close();
  if (!ok || !closed) {
    plat::removeFile(name);
    return 0;
  }
  path = name;
  return 1;
}
