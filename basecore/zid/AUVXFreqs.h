// The sky frequency (Hz) of every channel of every IF of one frequency setup, IF outermost.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"

class AFITS;
class AUVXFile;
class AUVXTable;

class AUVXFreqs : public AArray<double> {
public:
  // Room for channels x max(IFs, 1) values, not set.
  explicit AUVXFreqs(int channels = 1, int IFs = 1);
  // The frequencies of the setup from the file's header and "FQ" table (zeros without one;
  // the first row of the table when no row has the setup). Moves the file's position.
  AUVXFreqs(AUVXFile& file, int setup);
  // The same from a FITS file: its "FQ" extension over the first FREQ axis's pixel 1, or
  // without one the pixels of the (last) FREQ axis; zeros without a FREQ axis.
  AUVXFreqs(AFITS& fits, int setup);
  AUVXFreqs(const AUVXFreqs& o) = default;
  AUVXFreqs& operator=(const AUVXFreqs& o) = default;

  int freqs() const { return count(); }
  int IFs() const { return ifs_; }          // 0 when the data have no IF axis
  int channels() const { return channels_; }
  double& operator()(int k) { return lpArray()[k]; }
  const double& operator()(int k) const { return lpArray()[k]; }
  double& operator()(int channel, int IF) { return lpArray()[channels_ * IF + channel]; }
  const double& operator()(int channel, int IF) const { return lpArray()[channels_ * IF + channel]; }

  // A one-setup "FQ" table with offsets from the reference frequency (the first frequency
  // when it is negative); null for a list without values. The caller deletes it.
  AUVXTable* ToZIDTable(double reference) const;

protected:
  // Fills the list from the row of the setup in an "FQ" table; zeros when it cannot be read.
  void FromTable(const AUVXTable& table, int setup, double reference);
  void Shape(int channels, int IFs);

  int32_t ifs_ = 0;
  int32_t channels_ = 0;
};
