/*
 * Holds the values of one record as a flat array and moves that array as raw bytes to and from ZID
 * files, general files and memory buffers. GrowBy fixes both shape and storage and has to come
 * first: load, store and check work on the count_ values it left and do not alter the shape.
 */
#include "zid/AUVXVisibility.h"

#include <climits>
#include <cstring>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXMinMax.h"

AUVXVisibility::AUVXVisibility(int IFs, int channels, int stokes) { GrowBy(IFs, channels, stokes); }

AUVXVisibility::AUVXVisibility(AUVXFile& file) { GrowBy(file); }

AUVXVisibility::AUVXVisibility(const AUVXVisibility& o)
    : AArray<AUVXComplex>(o), ifs_(o.ifs_), channels_(o.channels_), stokes_(o.stokes_) {}

AUVXVisibility& AUVXVisibility::operator=(const AUVXVisibility& o) {
  if (this == &o) return *this;
  AArray<AUVXComplex>::operator=(o);
  ifs_ = o.ifs_;
  channels_ = o.channels_;
  stokes_ = o.stokes_;
  return *this;
}

int AUVXVisibility::GrowBy(int IFs, int channels, int stokes) {
  ifs_ = IFs;
  channels_ = channels;
  stokes_ = stokes;
  // An IF count of 0 still gives one block: 0 IFs, 4 channels and 2 Stokes products make 8 values.
  long long n = (long long)channels * stokes * (IFs >= 1 ? IFs : 1);
  if (channels < 0 || stokes < 0 || IFs < 0) n = 0;
  // Keeps the byte size within an int, because load and store on an AUVXFile multiply count_ by
  // the value size in int.
  if (n > INT_MAX / (int)sizeof(AUVXComplex)) n = 0;
  AArray<AUVXComplex>::GrowBy((int)n);
  if (count_ != n) n = 0;  // storage not available
  const AUVXComplex one;
  for (int k = 0; k < count_; ++k) data_[k] = one;
  return (int)n;
}

int AUVXVisibility::GrowBy(AUVXVisibility& s) { return GrowBy(s.ifs_, s.channels_, s.stokes_); }

int AUVXVisibility::GrowBy(AUVXFile& f) { return GrowBy(f.IFs(), f.channels(), f.stokes()); }

int AUVXVisibility::load(AUVXFile& file) {
  // An empty record counts as success and leaves the file position alone.
  if (count_ < 1) return 1;
  return file.Read(data_, count_ * (int)sizeof(AUVXComplex));
}

int AUVXVisibility::load(ABFile& file) {
  if (count_ < 1) return 1;
  return file.ReadL(data_, (int64_t)count_ * (int64_t)sizeof(AUVXComplex));
}

int AUVXVisibility::store(AUVXFile& file) {
  if (count_ < 1) return 1;
  return file.Write(data_, count_ * (int)sizeof(AUVXComplex));
}

int AUVXVisibility::store(ABFile& file) {
  if (count_ < 1) return 1;
  return file.WriteL(data_, (int64_t)count_ * (int64_t)sizeof(AUVXComplex));
}

// The buffer must hold the bytes of all count_ values; the result points behind them, so
// consecutive records can be read by chaining calls.
char* AUVXVisibility::load(char* buffer) {
  size_t n = (size_t)(count_ > 0 ? count_ : 0) * sizeof(AUVXComplex);
  if (n) std::memcpy((void*)data_, buffer, n);
  return buffer + n;
}

void AUVXVisibility::check(AUVXMinMax& r) const {
  TMnMx& re = r.re();
  TMnMx& im = r.im();
  TMnMx& w = r.weight();
  for (int k = 0; k < count_; ++k) {
    re.check(data_[k].re);
    im.check(data_[k].im);
    w.check(data_[k].weight);
  }
}
