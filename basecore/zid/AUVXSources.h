// The source list of a visibility file, its "SU" table.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "foundation/AArray.h"

class AFITS;
class AUVXBaseLines;
class AUVXTable;

struct AUVXSourceItem {
  CString Name() const;  // blanks removed at both ends

  int32_t ID;      // source number
  char name[18];   // NUL-terminated, at most 17 characters
  // A negative epoch: the apparent coordinates are still those at the epoch (see
  // AUVXSources::CorrectRADEC); its magnitude is the epoch.
  double epoch;    // years
  double RAApp;    // apparent right ascension, degrees
  double DECApp;   // apparent declination, degrees
  double RAEpo;    // at the epoch, degrees
  double DECEpo;
};

static_assert(sizeof(AUVXSourceItem) == 64, "source item size");

class AUVXSources : public AArray<AUVXSourceItem> {
public:
  AUVXSources();
  explicit AUVXSources(const AUVXTable& table);
  // From a FITS file: its "SU" extension, or for single-source data the primary header's
  // OBJECT and RA and DEC axes. Coordinates known only at their epoch get a negative epoch.
  explicit AUVXSources(AFITS& fits);
  AUVXSources(const AUVXSources& o) = default;
  AUVXSources& operator=(const AUVXSources& o) = default;

  // Replaces the contents by the rows of an "SU" table; 0 and an empty list when its
  // columns do not fit its rows.
  int Init(const AUVXTable& table);

  int IndexForID(int number) const;
  // The first entry with that number, else the first entry; the list must not be empty.
  AUVXSourceItem& ForID(int number);
  // Indexes, ascending, of the entries whose number no baseline uses (the caller deletes it).
  AArray<int>* GetDeleteRows(const AUVXBaseLines& baselines) const;
  // Brings the apparent coordinates of the entries with a negative epoch to the Julian date.
  void CorrectRADEC(double jd);
  // The "SU" table (the caller deletes it).
  AUVXTable* ToZIDTable() const;
};
