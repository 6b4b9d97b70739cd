// Shared checks of the make-map tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "make/AIMMPar.h"

namespace skymaptest {

// Every stored field of the two parameter sets is equal.
inline void ExpectSamePar(const AIMMPar& a, const AIMMPar& b) {
  // EXPECT goes on after a difference, so one run lists all the single fields that differ. Values
  // are compared exactly, without a tolerance.
  EXPECT_EQ(a.ovrX, b.ovrX);
  EXPECT_EQ(a.ovrY, b.ovrY);
  EXPECT_EQ(a.uMax, b.uMax);
  EXPECT_EQ(a.vMax, b.vMax);
  EXPECT_EQ(a.shiftX, b.shiftX);
  EXPECT_EQ(a.shiftY, b.shiftY);
  EXPECT_EQ(a.mapNX, b.mapNX);
  EXPECT_EQ(a.mapNY, b.mapNY);
  EXPECT_EQ(a.srcID, b.srcID);
  EXPECT_EQ(a.weighting.type, b.weighting.type);
  EXPECT_EQ(a.weighting.fovRA, b.weighting.fovRA);
  EXPECT_EQ(a.weighting.fovDEC, b.weighting.fovDEC);
  EXPECT_EQ(a.kernel.widthU, b.kernel.widthU);
  EXPECT_EQ(a.kernel.widthV, b.kernel.widthV);
  EXPECT_EQ(a.kernel.type, b.kernel.type);
  EXPECT_EQ(a.taper.width0, b.taper.width0);
  EXPECT_EQ(a.taper.width1, b.taper.width1);
  EXPECT_EQ(a.taper.width2, b.taper.width2);
  EXPECT_EQ(a.taper.width3, b.taper.width3);
  EXPECT_EQ(a.taper.angle, b.taper.angle);
  EXPECT_EQ(a.taper.type, b.taper.type);
  // Both register arrays are compared over indices 0 to 10, and the index is printed with a
  // mismatch.
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(a.beamReg.values[i], b.beamReg.values[i]) << i;
    EXPECT_EQ(a.mapReg.values[i], b.mapReg.values[i]) << i;
  }
  EXPECT_EQ(a.useBeamReg, b.useBeamReg);
  EXPECT_EQ(a.useMapReg, b.useMapReg);
  EXPECT_EQ(a.useGridCorrector, b.useGridCorrector);
  EXPECT_EQ(a.snrWeight, b.snrWeight);
  // Compared through its own operator, so a failure does not print the two values.
  EXPECT_TRUE(a.mix == b.mix);
  // ASSERT leaves the function when the counts differ. Otherwise the loop, bounded by the count of
  // `a`, could read past the end of `b`. The frequency mask is then not compared.
  ASSERT_EQ(a.baselines.count(), b.baselines.count());
  for (int i = 0; i < a.baselines.count(); ++i) {
    EXPECT_EQ(a.baselines(i).ant1, b.baselines(i).ant1);
    EXPECT_EQ(a.baselines(i).ant2, b.baselines(i).ant2);
    EXPECT_EQ(a.baselines(i).flag, b.baselines(i).flag);
  }
  // The equal count is again what allows one index for both masks.
  ASSERT_EQ(a.freqMask.count(), b.freqMask.count());
  for (int i = 0; i < a.freqMask.count(); ++i) EXPECT_EQ(a.freqMask(i), b.freqMask(i)) << i;
}

}  // namespace skymaptest
