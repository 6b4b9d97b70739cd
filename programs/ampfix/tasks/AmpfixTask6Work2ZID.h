// The copy of the atmosphere task: records of sources marked "Apply to" get their phases corrected by the gain
// file's phase solutions with the fitted delays; records that cannot be corrected are left out, the others pass.
#pragma once
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

class AmpfixPage6GainArray;
class AUVXFqTbl;

class AmpfixTask6Work2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  AmpfixPage6GainArray* m_gains = nullptr;
  AUVXFqTbl* m_fq = nullptr;
  int refSource = -1;  // the items' source; -1: the record's own
  AUVXStokes dataStokes;
  AUVXStokes gainStokes;
  int dropped = 0;

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
