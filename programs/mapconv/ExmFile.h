// mapconv's own access to EXM map files: the 112-byte header at 0, the ranges at 112, rows and columns at
// 160, float pixels from 168.
#pragma once
#include <cstdint>
#include <string>

#include "MArray.h"

#pragma pack(push, 1)
struct CExmMinMax {
  double xmin, xmax;  // columns
  double ymin, ymax;  // rows
  double zmin, zmax;  // pixel values
};

class CExmFile;

class CExmHeader {
public:
  // Empty texts, zero numbers, combination 0 and both polarisation items at position 1 with code 0.
  CExmHeader();

  bool Load(CExmFile& f);
  bool Store(CExmFile& f) const;

  // Texts up to their first NUL within the field; setters cut to 15 characters and a NUL.
  std::string Source() const;
  std::string Unit() const;
  void SetSource(const std::string& s);
  void SetUnit(const std::string& s);

  char source[16];
  int32_t epoch;
  int32_t reserved1;
  double ra;
  double dec;
  char unit[16];
  int16_t stokesMix;  // combination code
  int8_t posA, codeA;  // first polarisation item: position in a Stokes list, FITS Stokes code
  int8_t posB, codeB;
  int16_t reserved2;
  double freq;
  char reserved3[32];
  double obsDate;  // Julian date
};
#pragma pack(pop)

static_assert(sizeof(CExmMinMax) == 48, "three pairs");
static_assert(sizeof(CExmHeader) == 112, "map header size");

class CExmFile {
public:
  CExmFile() = default;
  ~CExmFile() { Close(); }
  CExmFile(const CExmFile&) = delete;
  CExmFile& operator=(const CExmFile&) = delete;

  // Without create: read only. With create: read and write, a missing file is created.
  bool Open(const std::string& path, bool create);
  bool IsOpen() const { return fd_ >= 0; }
  int64_t Seek(int64_t offset, int origin);  // new position, -1 on failure
  int64_t Read(void* buffer, int64_t n);      // bytes read
  bool Write(const void* buffer, int64_t n);  // every byte written

  // ncols, nrows from 160; false when they cannot be read or are negative.
  bool GetSize(int& ncols, int& nrows);
  // True when the file is long enough for nrows rows of ncols pixels.
  bool HasPixels(int ncols, int nrows);
  bool GetMinMax(CExmMinMax& r);  // (1e38, -1e38) pairs when the block is short
  bool PutMinMax(const CExmMinMax& r);
  // The ncols floats of row r; false on a short read.
  bool GetRow(int r, float* row);
  // Dimensions, pixels, and the value range of the finite pixels (the axis ranges stay).
  bool PutMatrix(const CMatrix<float>& m);
  bool Close();

private:
  int fd_ = -1;
};
