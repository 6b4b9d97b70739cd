// The copy of task 10: every value of weight > 0 of a calibrated source divided by the product of its two
// antennas' bandpasses from the "BP" table (one polarisation each, by the product's code) and the phase of the
// channel shift since the row's time. A value without such a bandpass is written unchanged and counted.
#pragma once
#include <foundation/AArray.h>
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

#include "bandpass/AmpfixBPTblArray.h"
#include "pages/AmpfixPage10Tbl.h"

class AmpfixPage10Work2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  AArray<AmpfixPage10TblItem>* m_items = nullptr;
  AmpfixBPTblArray* m_bpRows = nullptr;
  AUVXStokes m_stokes;

  int m_srcNotFound = 0;  // records whose source has no choice or no BP-table source
  int m_unchanged = 0;    // values without a bandpass of their antennas, or with a zero one

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
