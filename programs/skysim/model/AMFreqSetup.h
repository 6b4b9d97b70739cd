// The frequency setup of a simulated observation: setups (rows) of IFs (columns), each IF an offset from
// the reference frequency and a channel width, every IF with the same channel count.
#pragma once
#include <foundation/AArray.h>
#include <foundation/AMatrix.h>
#include <zid/AUVXFqTbl.h>

class ABFile;
class AUVXFile;
class AUVXTable;

class AMFreqSetup : public AMatrix<AUVXFqTblItem> {
public:
  // One setup (id 1) of one IF: offset 0, width 500 kHz, one channel, 1.665 GHz.
  AMFreqSetup();
  // The setups of a ZID file's frequency table; a negative or NaN reference takes the lowest channel
  // frequency of the table.
  AMFreqSetup(const AUVXFqTbl& table, double reference);
  AMFreqSetup(const AMFreqSetup&) = default;
  AMFreqSetup& operator=(const AMFreqSetup&) = default;

  // Channel counts, IF counts, id counts and every item equal (neither the reference nor the id values).
  bool operator==(const AMFreqSetup& o) const;
  bool operator!=(const AMFreqSetup& o) const { return !(*this == o); }

  double Frequency(int IF, int channel, int row) const;
  void SetIFCount(int n);
  void DeleteIF(int k);
  void ArrangeIFs(int row);
  void SetIFStep(int row, int k, double step);
  void InsertFreqID(int s);
  void DeleteFreqID(int k);
  // The setup of a ZID file, its header's reference frequency the reference; 0 (out unchanged) when the file has
  // no frequency table or gives counts outside 1 to kMaxCount or values that are not finite.
  static int FromZID(AUVXFile& file, AMFreqSetup& out);
  static constexpr int kMaxCount = 1024;  // IFs and channels, as the dialogs take them
  // A new "FQ" table (the caller deletes it).
  AUVXTable* MakeFQTable() const;

  // The stored form of the observation file; 0 at the first failed transfer, and for counts that do not
  // agree with each other (ids per row, IFs per column).
  int Load(ABFile& f);
  int Store(ABFile& f) const;

  int setups() const { return (int)rows(); }
  double offset(int row, int IF) const { return (*this)(row, IF).start; }
  double width(int row, int IF) const { return (*this)(row, IF).step; }

  AArray<int> ids;
  int32_t IFs = 1;
  int32_t channels = 1;
  double refFreq = 1.665e9;
};
