// The flux calibrators of "VLASRC.DAT" in the program's folder: entries "d1 d2 d3 d4 NAME", the flux density at
// nu being S = 10^(d1 + d2 x + d3 x^2 + d4 x^3) Jy with x = log10(nu / 1 GHz). One table for the program; it
// only grows.
#pragma once
#include <cstddef>

#include <foundation/AArray.h>
#include <platcore/CString.h>

struct VLASourcePattrernItem {
  char srcName[16];  // NUL-terminated
  double coef[4];    // d1 to d4
};
static_assert(sizeof(VLASourcePattrernItem) == 48, "calibrator entry size");

// The program's table.
AArray<VLASourcePattrernItem>& CalibratorTable();
// "VLASRC.DAT" beside the program.
CString CalibratorTablePath();
// Appends the entries of a text (whitespace-separated fields; an entry counts when all five were read, its four
// numbers finite; reading ends at the first field that is not such a number; a name longer than 15 characters
// is skipped, as no source of a file could match it); the number appended.
int ParseCalibratorTable(const char* text, size_t size, AArray<VLASourcePattrernItem>& table);
// Reads the file again and appends its entries: -1 when it cannot be opened, else the table's count.
int LoadCalibratorTable();
// The first entry whose name equals the name without blanks around it (case counts), or -1.
int FindCalibrator(const CString& name);
// The entry's flux density at a frequency in Hz; NaN for a frequency that is not positive.
double CalibratorFlux(const VLASourcePattrernItem& entry, double frequency);
