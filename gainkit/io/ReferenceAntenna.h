// The reference antenna of a bandpass solution: the first station of the library's priority list ("AR", "GB",
// "EF", "WB", "YS", in that order) that both the antenna table and the solution's map of antenna numbers hold.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>

class AUVXAntenns;

// The station codes in priority order; built when the library is loaded.
const AObjArray<CString>& ReferencePriority();
// The index of the first element equal to value; -1 when there is none.
int IndexInMap(AArray<int>& map, int value);
// For each code in priority order, the first antenna of the table whose name (blanks at both ends removed)
// is exactly the code: its number's index in the map when the map holds it, else the next code. Without a
// match the map's last index (-1 for an empty map).
int GetBestReferenceAntenna(AArray<int>& map, AUVXAntenns& antennas);
