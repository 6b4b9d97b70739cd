// Frequency groups of a file: which setups take part (one bit per setup) and which adjacent IFs form a group
// (each group one bit per IF), with a copy of the file's frequency table; stored as one binary record.
#pragma once
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <zid/AUVXFqTbl.h>

class AFile;
class ABFile;

class AFreqGroupArray : public AObjArray<ABitArray> {
public:
  AFreqGroupArray();
  // Every setup marked, one group per IF.
  explicit AFreqGroupArray(AUVXFqTbl& table);
  AFreqGroupArray(const AFreqGroupArray& o);
  AFreqGroupArray& operator=(const AFreqGroupArray& o);
  ~AFreqGroupArray();

  AUVXFqTbl& FqTbl() { return fqTbl; }
  ABitArray& GetFqIDMark() { return fqIdMark; }

  // The setup marks, the frequency table and the groups; 0 at the first failed write.
  int Store(ABFile& file) const;
  // Reads a stored record in place of the contents; 0 when a read fails or a count does not fit the bytes
  // left or the table (the array then stays as it was).
  int Load(ABFile& file);

  // The channel mask of a group: IF count rows x channel count columns, the channels of its IFs set.
  void ItemToMatrix(int group, ABitMatrix& mask) const;
  // The flat indices (IF x channels + channel) of the first and last channel of a group; 524287 and 0 for an
  // empty group.
  void GetFreqRange(int group, int& first, int& last) const;

protected:
  ABitArray fqIdMark;
  AUVXFqTbl fqTbl;
};
