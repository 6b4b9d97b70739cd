// The copy of task 7: the records of ticked sources divided by the gains of a gain file, found for its
// reference source at the record's time counted from the gain file's date; every other record, and the values
// without a gain, pass unchanged.
#pragma once
#include <foundation/ABitArray.h>
#include <zid/AUVXStokes.h>
#include <zid/AWork2ZID.h>

class AGainArray;
class AUVXFqTbl;
class AUVXSources;

class AmpfixExtGainWork2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

  int useAmpl = 0;
  int usePhase = 1;
  AGainArray* m_gains = nullptr;
  AUVXFqTbl* m_fq = nullptr;
  int refSource = -1;
  double timeShift = 0;  // (data date - gain file date) x 86400: a record time on the gain file's axis
  AUVXSources* m_sources = nullptr;
  ABitArray* m_marks = nullptr;
  AUVXStokes dataStokes;
  AUVXStokes gainStokes;

protected:
  // Lists the gains by antenna for the run.
  int Init() override;
  // Always 1: every record is written, with its own time.
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};
