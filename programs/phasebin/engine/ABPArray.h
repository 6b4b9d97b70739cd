// The averaged OFF spectra of the input's antennas, one item per row of its "AN" table, with the
// input's header from which the Stokes codes are taken.
#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <foundation/AArray.h>
#include <zid/AUVXHeader.h>

#include "engine/ABPItem.h"

class AUVXAntenns;
class AUVXFile;
class AUVXGroup;
class AUVXVisibility;

namespace phasebin {
// The planes of both antennas of a product: RR (-1) plane 0, LL (-2) plane 1, RL (-3) R of the first
// antenna and L of the second, LR (-4) the reverse. 0 for any other code.
int PlanesOf(int code, int& planeA, int& planeB);
// Every code of the list is RR, LL, RL or LR.
bool IsCircular(const AUVXStokes& stokes);
}  // namespace phasebin

class ABPArray : public APtrArray<ABPItem*> {
public:
  ABPArray();
  ~ABPArray();

  // Reads the input's header and makes one empty item per row of its antenna table: the given list
  // (the input's table as the caller holds it) or else the input's "AN" table. false without a table,
  // when its rows cannot be read or the spectra cannot be allocated.
  bool Init(AUVXFile& input, const AUVXAntenns* antennas = nullptr);
  // All values and counts 0.
  void Reset();
  // Adds the real parts of an autocorrelation's parallel hands to the first item of the antenna,
  // each in the plane of its code in the given list (the values' own Stokes list); false when no
  // item has that number.
  bool AddAutoSpectrum(int antenna, const AUVXVisibility& values, const AUVXStokes& codes);
  // The same with the input's Stokes list.
  bool AddAutoSpectrum(int antenna, const AUVXVisibility& values);
  // Every item with records: its sums divided by their count.
  void Normalize();
  // Divides the values of a record by the geometric mean of its antennas' spectra (the last items of
  // the numbers); false, values unchanged, when either antenna has no item or no records. A spectrum
  // value that is 0, negative or not finite does not divide: the value is flagged (weight minus its
  // absolute value) and counted in flagged. With divided, its entry per value is 1 for the values
  // divided, 0 for the others.
  bool Divide(const AUVXGroup& group, AUVXVisibility& values, std::vector<char>* divided = nullptr);

  // The first item of the antenna (or the last with last), or null.
  ABPItem* Find(int antenna, bool last = false) const;
  // At least one item holds records.
  bool AnyAccumulated() const;
  // The antenna table the items were made from.
  const AUVXAntenns* antennas() const { return antennas_.get(); }

  AUVXHeader header;
  long long flagged = 0;  // values flagged by Divide since Init

private:
  // The factors 1 / (sqrt(a) sqrt(b)) of one antenna pair for every value of a record, 0 where a
  // spectrum value cannot divide; made at a pair's first record after Normalize.
  const std::vector<double>& PairFactors(ABPItem* A, ABPItem* B, const AUVXVisibility& values);
  void MakeFactors(ABPItem* A, ABPItem* B, const AUVXVisibility& values, std::vector<double>& x) const;

  std::unique_ptr<AUVXAntenns> antennas_;
  std::map<std::pair<const ABPItem*, const ABPItem*>, std::vector<double>> factors_;
  size_t factorBytes_ = 0;
  std::vector<double> ownFactors_;  // of a record when the pairs' factors have no more room
};
