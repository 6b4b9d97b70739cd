// The digitiser-level correction of one interval: the mean autocorrelation level of every antenna, IF and
// parallel hand, and every correlation divided by the geometric mean of its two antennas' levels.
#pragma once
#include <vector>

#include <foundation/AArray.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

class AUVXAntenns;
class AUVXHeader;

class ADigErrCorrect {
public:
  void Init(AUVXHeader& header, AUVXAntenns& antenns);
  // Corrects the interval's records in place; true.
  bool Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double);
  // The level of an antenna index, IF and slot in the last interval; 1 where none was measured.
  double Level(int antenna, int IF, int slot) const;

private:
  std::vector<double> m_sums;
  std::vector<int> m_counts;
  int m_nAnt = 0, m_nIF = 1, m_n = 0;
  AUVXAntenns* m_antenns = nullptr;
  AUVXHeader* m_header = nullptr;
  size_t At(int a, int i, int s) const { return ((size_t)a * (size_t)m_nIF + (size_t)i) * (size_t)m_n + (size_t)s; }
};
