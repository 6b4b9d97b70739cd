// The geometry of the amplitude calibration, shared by the text and the table calibration: where a record lies
// in time (Julian day, day of the year, sidereal time), where each station looks (hour angle, zenith angle)
// and the gain its curve gives there.
#pragma once

struct AmpfixTlscItem;
struct AUVXTlscItem;

struct AmpfixRecordTime {
  double jd;    // Julian day of the record
  double day;   // day of the year with fraction, 1.0 = 1 January 0h UT (the scale of Tsys times)
  double gst;   // Greenwich mean sidereal time, radians
};

// obsDate the header's observation Julian day, seconds the record's time, year that of the observation date.
AmpfixRecordTime RecordTime(double obsDate, double seconds, int year);
// The year of the observation date.
int ObservationYear(double obsDate);

struct AmpfixLook {
  double hourAngle;  // radians, in (-pi, pi]
  double zenith;     // radians, 0 to pi
};

// A station (STABXYZ, metres, with the array centre added; right-handed unless the list says otherwise) and a
// source at RA and Dec (radians) at the sidereal time gst.
AmpfixLook AntennaFactors(const AUVXTlscItem& station, const double centre[3], bool rightHanded, double gst,
                          double ra, double dec);
// The gain of the curve there: ALTAZ of the zenith angle in degrees, ELEV of the elevation in degrees, EQUAT
// of the hour angle in hours, GCNRAO of (pi/2 - Dec, hour angle), GCAREC of the zenith angle; 1 for a type
// that is none of these.
double CurveGain(const AmpfixTlscItem& curve, const AmpfixLook& look, double dec);
