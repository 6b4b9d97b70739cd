// The 465-byte header of a ZID file (file offset 16).
#pragma once
#include <cstdint>

#include "zid/AUVXMinMax.h"
#include "zid/AUVXStokes.h"

class ABFile;
class AFITS;
class AUVXFile;

#pragma pack(push, 1)

// Header bytes 4 to 63, copied as one block.
struct AUVXInfoHeader {
  double epoch;      // EPOCH of the coordinates, years
  double obsDate;    // Julian date from which record times count
  int16_t reserved;
  char bunit[10];
  char observer[16];
  char telescop[16];
};

class AUVXHeader {
public:
  AUVXHeader();                         // every byte zero, the ranges too
  explicit AUVXHeader(AUVXFile& file);  // ranges reset, then read from the file
  // From a FITS primary header: count GCOUNT, EPOCH, BUNIT, OBSERVER, TELESCOP from
  // INSTRUME, Stokes, IFs, channels, and the first channel's frequency; ranges reset,
  // observation date 0.
  explicit AUVXHeader(AFITS& fits);
  AUVXHeader(const AUVXHeader&) = default;
  AUVXHeader& operator=(const AUVXHeader&) = default;
  AUVXHeader& operator=(const AUVXInfoHeader& info);

  // Reads the 465 bytes at offset 16; 0 when they cannot all be read.
  int load(AUVXFile& file);
  // Writes the 465 bytes at offset 16 without touching the file's cached geometry.
  int store(AUVXFile& file);
  int load(ABFile& file);   // at the current position
  int store(ABFile& file);

  int32_t count;            // number of records
  AUVXInfoHeader info;
  AUVXMinMax mnmx;
  AUVXStokes stokes;
  int32_t IFs;              // 0: no IF axis
  int32_t channels;         // per IF
  double freq0;             // frequency of the first channel, Hz
  double minTimeStep;       // smallest non-zero step between record times, s
  char reserved1[8];
  double corrVersion;       // correlator version
  char versDate[12];        // its date, text
  double timeStep;          // a time step of the records, s
  char reserved2[211];
};

#pragma pack(pop)

static_assert(sizeof(AUVXInfoHeader) == 60, "header bytes 4 to 63");
static_assert(sizeof(AUVXHeader) == 465, "ZID header size");
