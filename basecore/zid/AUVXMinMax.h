// The seven value ranges of a ZID file: u, v, w, time, real part, imaginary part, weight.
#pragma once
#include "zid/TMnMx.h"

class ABFile;
class AUVXFile;

#pragma pack(push, 1)
class AUVXMinMax {
public:
  AUVXMinMax() {}
  explicit AUVXMinMax(AUVXFile& file);  // the 112 bytes of the file's header
  explicit AUVXMinMax(ABFile& file);    // at the current position

  void init();

  AUVXFile& store(AUVXFile& file);
  int store(ABFile& file);
  int load(ABFile& file);

  TMnMx& u() { return r_[0]; }
  TMnMx& v() { return r_[1]; }
  TMnMx& w() { return r_[2]; }
  TMnMx& time() { return r_[3]; }
  TMnMx& re() { return r_[4]; }
  TMnMx& im() { return r_[5]; }
  TMnMx& weight() { return r_[6]; }
  const TMnMx& operator[](int i) const { return r_[i]; }

private:
  TMnMx r_[7];
};
#pragma pack(pop)

static_assert(sizeof(AUVXMinMax) == 112, "seven (min, max) pairs");
