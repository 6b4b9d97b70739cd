// The quantisation (Van Vleck) correction: every cross-correlation divided by the geometric mean of its two
// antennas' quantisation efficiencies, from the level codes of the "AI" table.
#pragma once
#include <foundation/AArray.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

class AAIShortTbl;

class AVanFlakeCorrect {
public:
  void Init(AAIShortTbl& table) { m_table = &table; }
  // Corrects the interval's records in place, flagged values too; weights unchanged; true.
  bool Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double);

private:
  AAIShortTbl* m_table = nullptr;
};
