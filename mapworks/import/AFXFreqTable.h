// The channel frequencies of one setup of a UV-FITS file, with the chooser of the source's setups over the
// corner cell; the table owns the frequencies it reads.
#pragma once
#include <vector>

#include "interaction/tables/AXFreqTable.h"

class AFITS;

class AFXFreqTable : public AXFreqTable {
public:
  // setups: the source's setup numbers; current: the index of the one shown first.
  void SetParameters(AFITS* fits, const std::vector<int>& setups, int current);
  // Shows setup index k; 0 when it is the current one or outside the list.
  int Choose(int k);
  int CurrentSetup() const { return GetFreqSel(); }

protected:
  afx_msg void OnFreqSelChange();
  DECLARE_MESSAGE_MAP()

  AFITS* fits = nullptr;
};
