// The scan list of a visibility file, its "SL" table.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"

class AUVXTable;

// Also the row of the "SL" table.
struct AUVXSkanListItem {
  double tStart;     // TSTART, days
  double tStop;      // TSTOP, days
  int32_t source;    // SOURCE_ID
  int32_t freqSel;   // FREQID
};

static_assert(sizeof(AUVXSkanListItem) == 24, "scan item size");

class AUVXSkanList : public AArray<AUVXSkanListItem> {
public:
  AUVXSkanList();
  AUVXSkanList(const AUVXSkanList& o) = default;
  AUVXSkanList& operator=(const AUVXSkanList& o) = default;

  // Reads an "SL" table; false, with the list unchanged, when its rows are not 24-byte scans.
  bool Create(const AUVXTable& table);
  // The "SL" table (the caller deletes it).
  AUVXTable* ToZIDTable() const;

  int GetStartMJD() const { return startMJD_; }
  void SetStartMJD(int mjd) { startMJD_ = mjd; }
  double GetSolutionInterval() const { return solInt_; }
  void SetSolutionInterval(double v) { solInt_ = v; }

protected:
  int32_t startMJD_ = 0;
  double solInt_ = 0;
};
