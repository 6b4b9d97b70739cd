/*
 * Picks the reference antenna by walking a fixed list of station codes and looking up the matching
 * antenna's number in the solution's map.
 */
#include "io/ReferenceAntenna.h"

#include <zid/AUVXAntenns.h>

namespace {

AObjArray<CString> MakePriority() {
  AObjArray<CString> codes;
  for (const char* c : {"AR", "GB", "EF", "WB", "YS"}) codes.Add(CString(c));
  return codes;
}

// Built at load, released at unload.
const AObjArray<CString> kPriority = MakePriority();

}  // namespace

const AObjArray<CString>& ReferencePriority() { return kPriority; }

int IndexInMap(AArray<int>& map, int value) {
  for (int i = 0; i < map.count(); ++i)
    if (map(i) == value) return i;
  return -1;
}

int GetBestReferenceAntenna(AArray<int>& map, AUVXAntenns& antennas) {
  for (int c = 0; c < kPriority.count(); ++c)
    for (int a = 0; a < antennas.count(); ++a) {
      if (antennas(a).Name() != kPriority(c)) continue;
      // The result is a position in the map, not an antenna number: with map {3, 7, 9}, a match
      // numbered 7 gives 1.
      const int k = IndexInMap(map, antennas(a).number);
      if (k >= 0) return k;
      break;  // later antennas of the same name are not tried
    }
  return map.count() - 1;
}
