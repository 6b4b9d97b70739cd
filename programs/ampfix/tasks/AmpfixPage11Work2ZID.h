// The copy of task 11: every cross-correlation of a checked source gets its phases corrected, channel by
// channel, by the gains of both antennas found for its time; amplitudes, weights and all other records pass.
#pragma once
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

#include "tasks/AmpfixPage11GainItem.h"

class AUVXSources;

class AmpfixPage11Work2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  // The solutions of an antenna for a record time: the item whose span holds t alone; else the nearest item
  // starting at or before t (a) and the nearest ending after it (b), either of which may be missing. A setup
  // of 0 or less takes items of any setup. The number of items found, 0 to 2.
  int FindSolutions(double t, int freqID, int antenna, AmpfixPage11GainItem*& a, AmpfixPage11GainItem*& b) const;

  APtrArray<AmpfixPage11GainItem*>* m_items = nullptr;
  AUVXStokes m_stokes;
  AUVXSources* m_sources = nullptr;
  ABitArray* m_applyTo = nullptr;

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
