// Telescopes: entries of the catalogue, telescopes of an observation, sources of the source catalogue.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>

class ABFile;

// Parameters by kind. Ground: X, Y, Z [m] (Y towards the west), D [m], AZmin, AZmax, Zmin, Zmax [deg].
// Orbiting: a [km], e, i [deg], node [deg], perigee [deg], zero epoch [JD], M0 [deg], unused.
struct AMTlscInfoItem {
  CString name;
  CString idName;    // at most 4 characters
  double par[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32_t ground = 1;  // 1 ground, 0 orbiting
  int32_t mark = 0;    // selection mark of the catalogue dialogs; not stored
};

struct AMTlscItem : AMTlscInfoItem {
  AMTlscItem() = default;
  explicit AMTlscItem(const AMTlscInfoItem& c) : AMTlscInfoItem(c) {}
  int32_t useOrbFile = 0;  // the position comes from the ephemeris file
  CString orbFile;
};

struct AMSourceInfoItem {
  CString name;
  CString name2;
  double ra = 0;   // seconds of time
  double dec = 0;  // arcseconds
};

// Kept sorted by (name, ID name), both compared in upper case.
class AMTlscInfoArray : public AObjArray<AMTlscInfoItem> {
public:
  void Sort();
  // 1 and the index when found, else 0 and the insertion index.
  int Find(const CString& name, const CString& idName, int& index) const;
  void ClearMarks();
};

// Kept sorted by name compared in upper case; names are unique.
class AMTlscArray : public AObjArray<AMTlscItem> {
public:
  // The new index; the complement of the present one (negative) when the name is there.
  int Add(const AMTlscItem& item);

  // The telescope records of the observation file; 0 at the first failed transfer, for a count the rest
  // of the file cannot hold, or a text line without its line feed.
  int Load(ABFile& f);
  int Store(ABFile& f) const;
};
