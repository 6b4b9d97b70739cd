// The copy of the ionosphere task: every record's phases corrected by the dispersive gains of both antennas;
// a record that has no gain for one of them is left out.
#pragma once
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

class AGainArray;
class AUVXFqTbl;

class APhCWork2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  AGainArray* m_gains = nullptr;
  AUVXFqTbl* m_fq = nullptr;
  int sourceId = -1;
  AUVXStokes dataStokes;
  AUVXStokes gainStokes;
  int dropped = 0;  // records left out

protected:
  // Lists the gains by antenna for the run.
  int Init() override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
