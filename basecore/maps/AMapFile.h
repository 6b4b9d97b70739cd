// EXM map files: a 112-byte header, the ranges at 112, rows and columns at 160 and the
// pixels from 168, row after row. AMapFile has float pixels, ACMapFile complex ones.
#pragma once
#include <cstdint>

#include <platcore/geometry.h>

#include "foundation/AArray.h"
#include "foundation/AFile.h"
#include "foundation/AMatrix.h"
#include "maps/AMatrixRect.h"
#include "zid/TMnMx.h"

namespace exm {
constexpr int64_t kOfsRanges = 112;
constexpr int64_t kOfsDims = 160;
constexpr int64_t kOfsPixels = 168;
}  // namespace exm

class AMapFile : public AFile {
public:
  AMapFile() = default;
  ~AMapFile() override = default;

  // create != 0 creates or truncates; both forms open for reading and writing.
  int Open(const char* name, int create);

  // cx = columns, cy = rows; (0, 0) when the file has no valid dimensions.
  CSize GetMatrixSize();
  // The ranges at 112; all three empty when they cannot be read.
  TMinMax GetMinMax();
  int PutMinMax(const TMinMax& range);

  using AFile::GetLine;
  // Rows must lie inside the map in the file.
  int GetLine(int row, float* buffer);
  AArray<float>* GetLine(int row);  // new array of one row, null on failure
  int PutLine(int row, const float* buffer);
  int PutLine(int row, AArray<float>& line);  // 0 unless the array holds one row exactly

  // New matrices the caller deletes; null when the file is short or the storage cannot be had.
  AMatrix<float>* GetMatrix();
  AMatrix<float>* GetMatrix(const AMatrixRect& rect);
  // Keeps the axis ranges in the file and replaces the value range by that of the pixels written.
  int PutMatrix(AMatrix<float>& matrix);
  int PutMatrix(AMatrix<float>& matrix, const AMatrixRect& rect);

  // Rows and columns at 160: 1 when both read and are not negative.
  int GetDims(int& rows, int& columns);
};
