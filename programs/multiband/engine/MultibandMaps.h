// Output names of a multiband run and the map files it writes: every map goes to a scratch file beside
// its target and replaces it only when the writer is committed.
#pragma once
#include <vector>

#include <platcore/CString.h>

#include "foundation/AMatrix.h"
#include "maps/AMapSet.h"
#include "maps/AMapHeader.h"
#include "zid/TMnMx.h"

// folder + prefix + suffix, then k ("%d") and ".exm" when k >= 0.
CString MultibandOutputName(const CString& folder, const CString& prefix, const char* suffix, int k = -1);

// A whole map file read: header, ranges and pixels; 0 when it cannot be opened or is short.
int ReadMultibandMap(const CString& path, AMapHeader& header, TMinMax& range, AMatrix<float>& pixels);

class MultibandMapWriter {
public:
  // Header, ranges and pixels (the value range recomputed from the finite pixels) into a scratch file
  // for target; 0 with Error() "Can`t write file: <target> (<the system's reason>)".
  int Write(const CString& target, AMapHeader& header, const TMinMax& range, AMatrix<float>& pixels);
  // Moves every scratch file over its target; 0 with the error of the first that fails (the others are
  // removed).
  int Commit();
  // Removes the scratch files.
  void Discard() { set_.Discard(); }

  const CString& Error() const { return set_.Error(); }

private:
  AMapSet set_;
};
