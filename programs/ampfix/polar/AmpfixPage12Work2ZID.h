// The copy of task 12: the cross hands of every record of a marked source lose the leakage of both antennas and
// turn to the sky frame; records without terms for both antennas are left out, all others pass.
#pragma once
#include <zid/AWork2ZID.h>

class AmpfixPage12GainArray;

class AmpfixPage12Work2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  AmpfixPage12GainArray* m_gains = nullptr;

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
