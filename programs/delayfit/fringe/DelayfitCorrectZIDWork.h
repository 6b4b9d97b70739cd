// The corrected copy of the input: every value of a record inside a solution interval turned by the phase the
// averaged hand delays of its two antennas give at its frequency.
#pragma once
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

#include "DelayfitCorrectArray.h"

class DelayfitCorrectZIDWork : public AWork2ZID {
public:
  // hands: the codes of the parallel-hand list (the hand slots of the averaged store).
  DelayfitCorrectZIDWork(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel, const AUVXStokes& hands,
                         const AUVXAntenns& antennas, const DelayfitCorrectArray& store, bool baselineOnly,
                         bool ifAxis, int applyDelay);

  // Products the correction does not know (I, Q, U, V and others) passed unchanged, their first code.
  int otherProducts = 0;
  int otherCode = 0;
  // Records inside an interval whose antenna (or setup) has no row, passed unchanged.
  int missingAntennas = 0;
  int corrected = 0;

protected:
  int Init() override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;

private:
  AUVXStokes m_Stokes;
  AUVXStokes m_Hands;
  const AUVXAntenns& m_Antennas;
  AUVXFqTbl m_Freqs;
  const DelayfitCorrectArray& m_Store;
  bool m_BaselineOnly;
  bool m_IfAxis;
  int m_ApplyDelay;
};
