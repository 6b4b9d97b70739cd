// The UV-coverage run: every telescope pair at every epoch of the schedule into the UV scratch file, then,
// once the coverage is accepted, the simulated ZID file.
#pragma once
#include <functional>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "model/AMObsPar.h"
#include "uv/AMOrbTXYZArray.h"
#include "uv/AMUVScratch.h"
#include "uv/AMWorkLink.h"

// Shown the finished scratch file (closed and complete); true accepts the coverage. Without one the
// coverage is accepted.
using AMAcceptUV = std::function<bool(const CString& scratchPath, const AMUVScratchHeader& header)>;

class AMCreateUVPane {
public:
  AMCreateUVPane(const AMObsPar& obs, const AMWorkLink& link, AMAcceptUV accept)
      : obs_(obs), link_(link), accept_(std::move(accept)) {}

  // 1 when the ZID file was written; 0 when the scratch file or an orbit file cannot be opened, nothing
  // observes, the coverage is not accepted, the ZID file fails or the run is stopped. The scratch file is
  // removed in every case.
  int Working();

  // Only the scratch file: its path (kept, the caller removes it) and the record count; 0 as above.
  int MakeScratch(CString& scratchPath, int& records);

private:
  int ReadOrbits();
  int Fail(AFile& f, const CString& path);

  const AMObsPar& obs_;
  const AMWorkLink& link_;
  AMAcceptUV accept_;
  AObjArray<AMOrbTXYZArray> orbits_;
};

// The scratch name of a run: the output's folder, the local date and time, ".$uv"; created exclusively
// (a number is added while the name is taken). 1 with the file open for reading and writing.
int OpenUVScratch(const CString& zidPath, AFile& file, CString& path);
