// One segment of a sampled cross-section line: its end vertices, and per sample the abscissa (distance along
// the line, or the coordinate for straight lines) and the map value. A cross-section file is an int32 count of
// items followed by the items.
#pragma once
#include <foundation/AArray.h>
#include <foundation/AFile.h>
#include <platcore/CString.h>

class ACrossMapItem {
public:
  ACrossMapItem() = default;
  ACrossMapItem(const ACrossMapItem& o) = default;
  ACrossMapItem& operator=(const ACrossMapItem& o) = default;
  ~ACrossMapItem() = default;

  // The four doubles, then each array as its count and that many doubles; 0 at the first failure.
  int Load(ABFile& f);
  int Store(ABFile& f);

  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  AArray<double> xs{0, 0, 256};  // abscissae
  AArray<double> ys{0, 0, 256};  // values
};

using ACrossItems = AObjArray<ACrossMapItem>;

// Writes the items to a new file at path, created exclusively (an existing file is never overwritten). 1 on
// success; on failure 0, and a file made here is removed.
int StoreCrossFile(ACrossItems& items, const CString& path);
