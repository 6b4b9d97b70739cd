/*
 * Reads, writes and measures one visibility value as raw bytes; a failed read gives zero with
 * weight 1.
 */
#include "zid/AUVXComplex.h"

#include <cmath>

#include "foundation/AFile.h"

AUVXComplex::AUVXComplex(ABFile& file) : AUVXComplex() {
  if (!file.ReadL(this, sizeof(*this))) *this = AUVXComplex();
}

double AUVXComplex::ampl() const { return std::sqrt(re * re + im * im); }

double AUVXComplex::phase() const { return std::atan2(im, re); }

int AUVXComplex::store(ABFile& file) const { return file.Write(this, sizeof(*this)); }
