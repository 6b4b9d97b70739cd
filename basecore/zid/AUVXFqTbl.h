// All frequency setups of a file: start frequency and channel step per setup and IF.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"
#include "foundation/AMatrix.h"

class ABFile;
class AUVXFile;
class AUVXTable;

struct AUVXFqTblItem {
  double start;   // frequency of channel 0 of the IF, Hz
  double step;    // channel step, Hz
};

static_assert(sizeof(AUVXFqTblItem) == 16, "setup item size");

class AUVXFqTbl {
public:
  AUVXFqTbl();
  // Every setup of the file's "FQ" table.
  explicit AUVXFqTbl(AUVXFile& file);
  // Only the setups that the source uses by the file's index (every setup used anywhere
  // for a negative source; every setup when the file has no index).
  AUVXFqTbl(AUVXFile& file, int source);
  AUVXFqTbl(const AUVXFqTbl& o);
  AUVXFqTbl& operator=(const AUVXFqTbl& o);
  virtual ~AUVXFqTbl();

  int Init(AUVXFile& file);
  int Init(AUVXFile& file, int source);

  int GetFreqSels() const { return ids_.count(); }
  int GetFreqSelID(int row) const { return row >= 0 && row < ids_.count() ? ids_(row) : 0; }
  int GetFreqSelNum(int id) const;  // -1 when absent
  int GetRealIFs() const { return realIFs_; }
  int GetIFs() const { return IFs_; }
  int GetChannels() const { return channels_; }

  // 0 for an IF or row outside the table.
  double GetStartIFFq(int IF, int row) const;
  double GetDeltaIFFq(int IF, int row) const;
  double GetFreq(int channel, int IF, int row) const;
  // k a flat index over IFs and channels; 0 without channels.
  double GetFreq(int k, int row) const;
  double GetCenterIF(int IF, int row) const;

  // The stored form; 0 at the first failed write or read (a failed load changes nothing).
  int Store(ABFile& file) const;
  int Load(ABFile& file);

protected:
  // Builds the setups from the "FQ" table; 0 (no setups) when its columns do not fit its rows.
  int FromTable(const AUVXTable& table, double reference);
  // Keeps only the setups that the index entries of the source use.
  void KeepSetupsOf(AUVXFile& file, int source);
  const AUVXFqTblItem* item(int IF, int row) const;

  AMatrix<AUVXFqTblItem> items_;
  AArray<int> ids_;
  int32_t realIFs_ = 0;
  int32_t IFs_ = 1;
  int32_t channels_ = 0;
};
