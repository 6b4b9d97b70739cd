// The hand-off file of the multi-frequency program ("mfs_qel<N>.dat"): two extents, then one ZID file a line.
#pragma once
#include <string>

#include <foundation/AArray.h>
#include <platcore/CString.h>

// The two extents and the entries whose ZID file exists.
struct AIMfsHandOff {
  double extent1 = 0;
  double extent2 = 0;
  AObjArray<CString> paths;
  AArray<int> setups{0, 0, 256};
  int skipped = 0;  // entries whose file does not exist
};
// The file's text into out. Entries are read up to the first line out of form.
void ParseMfsHandOff(const std::string& text, AIMfsHandOff& out);
// 0 when the file cannot be read.
int ReadMfsHandOff(const CString& path, AIMfsHandOff& out);
