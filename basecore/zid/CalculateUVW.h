// (u, v, w) of a record from the station coordinates, the source position and the time.
#pragma once

class AUVXAntenns;
class AUVXGroup;
struct AUVXSourceItem;

namespace zid {
constexpr double kLightSpeed = 299792458.0;  // m/s
}

// The record's time field holds the Julian date (UT). Sets u, v, w (seconds) of the baseline
// station 1 minus station 2 (rows index1 and index2 of the antenna list, each plus the array
// centre) towards the source's apparent RA and Dec at Greenwich mean sidereal time. Handedness
// follows the antenna list. With rotate non-zero the stations are given in the array's own
// frame and are turned by the longitude of the array centre first. 1 on success; 0 leaves the
// record unchanged (a row outside the list, or coordinates that give no finite result).
int CalculateUVW(AUVXGroup& group, AUVXAntenns& antennas, int index1, int index2, AUVXSourceItem& source,
                 int rotate);
