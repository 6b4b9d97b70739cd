// The AIPS source, antenna and frequency tables of a visibility file in their standard layouts, built from
// the file's source, antenna and frequency lists whatever layout its own tables have. Values the lists do
// not hold come from the file's table where it has a column or keyword of that name, else from the file's
// header or a stated fill.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class AUVXAntenns;
class AUVXFile;
class AUVXFqTbl;
class AUVXSources;
class AUVXTable;

// What the tables take from the file beyond its lists.
struct AIPSTableInfo {
  int IFs = 1;               // max(1, IF count)
  int channels = 1;
  double refFreq = 0;        // the header's reference frequency, Hz
  double obsDate = 0;        // the observation's Julian date; the tables' reference date is its day
  double epoch = 2000;       // the header's epoch, years: the EPOCH of a source whose list gives none
  double bandwidth = 0;      // BANDWIDTH where the table has none: channels x channel step of IF 1, setup 1
  int stokes = 0;            // the products' codes
  int16_t codes[8] = {};
  std::string arrayName;     // ARRNAM where the table has none
};

// The info of an open file from its header and its frequency table; false when the header is unreadable.
bool AIPSTableInfoOf(AUVXFile& zid, AIPSTableInfo& info);

// The feeds of the products: 'X' and 'Y' for linear products, else 'R' and 'L'.
void AIPSFeedsOf(const AIPSTableInfo& info, char& a, char& b);

// Greenwich mean sidereal time in degrees, [0, 360), by the IAU 1982 model, at the Julian date jd plus
// seconds (UT1; two parts, so that a second's fraction keeps its precision).
double AIPSSiderealDegrees(double jd, double seconds = 0);

// The reference date of the tables: 0 h of the observation's day, Julian date, and its text "YYYY-MM-DD".
double AIPSReferenceDay(double obsDate);
std::string AIPSReferenceDate(double obsDate);

// "SU" of 19 columns, one row per source in list order. stored may be null.
std::unique_ptr<AUVXTable> AIPSSourceTable(const AUVXSources& sources, const AIPSTableInfo& info,
                                           const AUVXTable* stored);
// "AN" with right-handed station coordinates (a left-handed list has its Y negated), one row per antenna
// in list order, and the keywords of AIPSAntennaKeywords.
std::unique_ptr<AUVXTable> AIPSAntennaTable(const AUVXAntenns& antennas, const AIPSTableInfo& info,
                                            const AUVXTable* stored);
// "FQ", one row per setup of the list.
std::unique_ptr<AUVXTable> AIPSFrequencyTable(const AUVXFqTbl& setups, const AIPSTableInfo& info,
                                              const AUVXTable* stored);

// Adds the keywords of an antenna table to t, after its columns are in place: the array centre (in t's
// frame), the sidereal time at 0 h of the reference date in degrees (GSTIA0), its rate, the reference
// frequency and date, the time system and its offsets, the array name, the counts of orbit parameters, IFs
// and feed calibration terms, the frame and the handedness (right: t's stations are right-handed). Earth
// orientation values, the time system and the array name come from stored where it has them; its other
// keywords follow.
void AIPSAntennaKeywords(AUVXTable& t, const AIPSTableInfo& info, const double centre[3], bool right,
                         int numorb, int nopcal, const AUVXTable* stored);

// The standard form of a stored "SU", "AN" or "FQ" table of the open file, from the file's lists; the
// suite-table mark as stored. Null for other codes, for a table whose rows do not fit its columns and for one
// that would pass 256 MB (the builders above give null then too).
std::unique_ptr<AUVXTable> AIPSStandardTable(AUVXFile& zid, const AUVXTable& stored, const AIPSTableInfo& info);

// A table's column or keyword of exactly that name (blanks at the ends ignored); -1 when it has none.
int AIPSColumnNamed(const AUVXTable& t, const char* name);
int AIPSKeyNamed(const AUVXTable& t, const char* name);
