// The ionosphere task's reader: the calibrator's records one time stamp at a time, each record's channels averaged
// per IF and polarisation combination, and the setup of the last record read.
#pragma once
#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXTIRead.h>
#include <zid/AUVXVisibility.h>

class AmpfixTask5TIRead : public AUVXTIRead {
public:
  // mixes: the combinations averaged (not owned); IFs: their number in a record (at least 1).
  AmpfixTask5TIRead(AUVXRead* reader, double start, double end, AArray<AStokesMix>* mixes, int IFs);

  void AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) override;

  int fqSel = 1;  // FQ id of the last record added

protected:
  AArray<AStokesMix>* m_pMixes;
  AUVXVisibility m_Mean;  // IFs x 1 channel x combinations
};
