// The gain table of a run ("_ynt.dat"): a 1068-byte header of up to 32 antennas, then one record per solution
// interval with the seven arrays of the solver's results, (re, im) floats per antenna in the header's order.
#pragma once
#include <cstddef>
#include <cstdint>

#include <foundation/AArray.h>
#include <foundation/AFile.h>

class AUVXAntenns;
class GenSelfCal;

#pragma pack(push, 1)
struct ZorFFYTNHeader {
  int32_t count;          // antennas, at most 32
  int8_t numbers[32];
  char names[32][32];     // each NUL-terminated
  int32_t records;
  int32_t mask;           // bit k: array k was written in some record
};

struct ZorFFYTNRecordHead {
  int16_t item;           // the work item's number
  char pad[6];            // written as zeros
  double start;           // of the solution interval, seconds
  double end;
};
#pragma pack(pop)

static_assert(sizeof(ZorFFYTNHeader) == 1068, "gain table header");
static_assert(offsetof(ZorFFYTNHeader, records) == 1060, "gain table header layout");
static_assert(sizeof(ZorFFYTNRecordHead) == 24, "gain table record head");

class ZorFFYTNFile : public AFile {
public:
  enum { kArrays = 7, kMaxAntennas = 32 };

  // create 1: created or truncated; 0: an existing table whose header is read. IsGood tells how it went.
  ZorFFYTNFile(const char* path, int create);
  int IsGood() const { return good_; }

  // The header of an antenna table: its first 32 antennas in the table's order, names cut to 31 characters.
  static ZorFFYTNHeader MakeHeader(const AUVXAntenns& antennas);
  // Bytes of a record of n antennas.
  static int64_t RecordSize(int n) { return 24 + 56 * (int64_t)n; }

  int ReadHeader(ZorFFYTNHeader& header);
  int WriteHeader(const ZorFFYTNHeader& header);
  int SeekRecord(int r);
  // One record at the current position: the solver's mean gain and six terms for the antennas of its list,
  // NaN where it gives none. A solution antenna the header lacks shows "Error. ZorFFYTNFile::Write" once per
  // run while a run goes on, else once per file (the others are counted), and gets no value.
  int Write(GenSelfCal& solver, const ZorFFYTNRecordHead& head, const AArray<int>& antennas);
  // The arrays of `count` records from `first` multiplied by factor (a solution set's amplitudes normalised),
  // the position left after them; 0 when a record does not read or write.
  int ScaleRecords(int first, int count, double factor);
  using AFile::Write;

  const ZorFFYTNHeader& Header() const { return header_; }
  int Mask() const { return mask_; }
  int Missing() const { return missing_; }

private:
  // The header position of an antenna number, -1 when absent (the header keeps the table's order).
  int Find(int antenna) const;

  ZorFFYTNHeader header_{};
  int mask_ = 0;
  int missing_ = 0;
  int good_ = 0;
};
