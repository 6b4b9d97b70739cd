// Where the feeds of a station point on the sky: the parallactic angle of a source.
#pragma once

struct AUVXTlscItem;

// The parallactic angle (radians) of a source (RA, Dec in degrees) at a station at a Julian date: hour angle from
// the mean sidereal time and the station's longitude, geocentric latitude of its STABXYZ. Right-handed coordinates
// (Y towards 90 degrees east) have Y turned to the west first, as the hour-angle formula takes them.
double ParallacticAngle(double jd, double ra, double dec, const AUVXTlscItem& station, bool rightHanded = true);
