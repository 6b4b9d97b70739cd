// The time-interval setting of the interval-based tools: the time range and step of the data as found in a ZID
// file, the range and interval length chosen, and the every-point switch. 56 bytes in binary parameter files,
// seven keys in profiles. Times are seconds on the records' time axis.
#pragma once
#include <cstdint>

class AFile;
class AUVXFile;
class CWinApp;

class AUVXTIntervalPM {
public:
  AUVXTIntervalPM() = default;  // all times 0, every point
  // Load from the file, then every point.
  AUVXTIntervalPM(AUVXFile& file, int source, int freqId);

  // The span of the source's records (source and setup <= 0: any) from the file's index "NX": start and end
  // half a step outside the first and last record, rounded to 0.0001 s. 0, and the record unchanged, when the
  // file has no index or no row of it matches; AT is kept.
  int Load(AUVXFile& file, int source, int freqId);
  // The 56 bytes at the file's position; non-zero when all of them were transferred.
  int Load(AFile& file);
  int Store(AFile& file) const;
  // Keys "TI TSI<index>" ... "TI AT<index>" of the section; missing keys read as 0.
  void LoadFromINI(CWinApp* app, const char* section, int index);
  int StoreToINI(CWinApp* app, const char* section, int index) const;

  double TSI = 0;  // start of the data
  double TEI = 0;  // end of the data
  double TDI = 0;  // the data's own step
  double TS = 0;   // chosen start
  double TE = 0;   // chosen end
  double TD = 0;   // chosen interval length
  int32_t AT = 1;  // 1: every record is an interval of its own and TD is not used
  int32_t pad = 0;  // bytes 52..55, stored as zeros
};

static_assert(sizeof(AUVXTIntervalPM) == 56, "time-interval record size");
