// Header of a GND gain file: the Stokes codes, the observation date and the source numbers.
#pragma once
#include "foundation/AArray.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXStokes.h"

class ABFile;
class AGainArray;

class AGainFileHdr {
public:
  AGainFileHdr();
  AGainFileHdr(const AGainFileHdr& o) = default;
  AGainFileHdr& operator=(const AGainFileHdr& o) = default;
  ~AGainFileHdr() = default;

  // At most eight combinations are kept; the codes after the count are 0.
  void SetStokes(AArray<AStokesMix>& mixes);
  void SetSrcs(AGainArray& gains);
  int GetSrcs(AArray<int>& sources) const;

  int Store(ABFile& file) const;
  int Load(ABFile& file);

  AUVXStokes stokes;     // count and codes
  double date;           // Julian date of the observation
  AArray<short> srcs;    // ascending source numbers
};
