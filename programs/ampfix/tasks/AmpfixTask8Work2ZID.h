// The copy of task 8: the records of checked sources get their phases corrected by the calibrator's gains of
// both antennas, interpolated in time; every other record and every amplitude passes unchanged.
#pragma once
#include <foundation/ABitArray.h>
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

class AGainArray;
class AUVXFqTbl;
class AUVXSources;

class AmpfixTask8Work2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  AGainArray* m_gains = nullptr;
  AUVXFqTbl* m_fq = nullptr;  // the calibrator's
  int srcId = -1;
  AUVXSources* m_sources = nullptr;
  ABitArray* m_checks = nullptr;
  AUVXStokes m_dataStokes;
  AUVXStokes m_gainStokes;

protected:
  // Lists the gains by antenna for the run.
  int Init() override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
