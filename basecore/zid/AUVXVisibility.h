// All values of one ZID record: IF outermost, then channel, then Stokes product.
#pragma once
#include "foundation/AArray.h"
#include "zid/AUVXComplex.h"

class ABFile;
class AFITS;
class AUVXFile;
class AUVXMinMax;

class AUVXVisibility : public AArray<AUVXComplex> {
public:
  explicit AUVXVisibility(int IFs = 0, int channels = 0, int stokes = 0);
  explicit AUVXVisibility(AUVXFile& file);
  // Shaped by the IF, FREQ and STOKES axes of a FITS file.
  explicit AUVXVisibility(AFITS& fits);
  AUVXVisibility(const AUVXVisibility& o);
  AUVXVisibility& operator=(const AUVXVisibility& o);

  // Sets the shape and replaces the storage by exactly the values it needs,
  // each (0, 0, weight 1); returns their number (0 releases the storage).
  int GrowBy(int IFs, int channels, int stokes);
  int GrowBy(AUVXVisibility& shape);
  int GrowBy(AUVXFile& file);

  int IFs() const { return ifs_; }
  int channels() const { return channels_; }
  int stokes() const { return stokes_; }
  int freqs() const { return ifs_ >= 1 ? channels_ * ifs_ : channels_; }

  // No bounds are checked.
  int index(int c, int i, int s) const { return (channels_ * i + c) * stokes_ + s; }
  AUVXComplex& operator()(int c, int i, int s) { return data_[index(c, i, s)]; }
  AUVXComplex& operator()(int k, int s) { return data_[stokes_ * k + s]; }
  AUVXComplex* operator()(int k) { return data_ + stokes_ * k; }

  int load(AUVXFile& file);
  int load(ABFile& file);
  int store(AUVXFile& file);
  int store(ABFile& file);
  char* load(char* buffer);

  // Every value from a group's data array (real, imaginary, weight; each times BSCALE plus
  // BZERO), IF outermost and Stokes fastest; returns the byte behind them.
  char* load(AFITS& fits, char* buffer);
  // The same into count values at out, for a group of that many values.
  static char* decode(AFITS& fits, char* buffer, AUVXComplex* out, int count);
  // The same from the file's position (SeekToVis); the values stay when the read fails.
  AFITS& load(AFITS& fits);
  // Writes every value as big-endian floats. Works in place: the object holds big-endian
  // data afterwards and is loaded again before any other use.
  int ToFITS(ABFile& out);

  // Widens the real, imaginary and weight ranges with every value, flagged ones too.
  void check(AUVXMinMax& ranges) const;

private:
  int ifs_ = 0;
  int channels_ = 0;
  int stokes_ = 0;
};
