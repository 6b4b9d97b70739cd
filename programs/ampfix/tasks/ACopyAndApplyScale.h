// The copy of task 4: the calibrator's records corrected by its gains and scaled to its model flux density,
// every other record of a setup the calibrator used multiplied per IF and Stokes product by the scale factor of
// the setup. A value without a factor (no finite gain amplitude for its products) is written unchanged and
// counted.
#pragma once
#include <vector>

#include <foundation/AMatrix.h>
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

#include "amplitude/CalibratorTable.h"

class AGainArray;
class AUVXFqTbl;

class ACopyAndApplyScale : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  std::vector<AMatrix<double>>* m_scales = nullptr;  // per setup of the calibrator: IFs x Stokes products, NaN: none
  AUVXFqTbl* m_fq = nullptr;
  AGainArray* m_gains = nullptr;
  int srcId = -1;
  VLASourcePattrernItem m_entry{};
  AUVXStokes m_dataStokes;
  AUVXStokes m_gainStokes;

  int m_unscaled = 0;      // values written unchanged for want of a factor
  int m_uncorrected = 0;   // calibrator records without gains for an antenna, written unchanged

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
