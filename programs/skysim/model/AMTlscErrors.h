// Per-telescope settings of the error and sensitivity tasks, kept in step with a ZID file's antennas.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>

class AUVXFile;

struct AMTlscErrItem {
  CString name;
  int32_t number = 0;
  double phaseErr = 0;   // deg/s: the walk's step per record is this times the integration time
  double ampErr = 0;     // dB
  double phase0 = 0;     // deg
  double rate = 0;
  double delay = 0;
  double rateAcc = 0;
  double delayAcc = 0;
};

class AMTlscErrors : public AObjArray<AMTlscErrItem> {
public:
  // One item per antenna of the file's "AN" table; the values of an item stay with its position.
  void Update(AUVXFile& file);
  int32_t usePhaseErrors = 1;
  int32_t useAmpErrors = 1;
};

struct AMSfdItem {
  CString name;
  int32_t number = 0;
  AArray<double> sefd;  // one per IF
};

class AMTlscSfd : public AObjArray<AMSfdItem> {
public:
  // As AMTlscErrors::Update, each item with one SEFD per IF of the file; the scan duration and the
  // bandwidth from the file's header and frequency table.
  void Update(AUVXFile& file);
  double scanDuration = 0;  // s
  double bandwidth = 0;     // Hz
};
