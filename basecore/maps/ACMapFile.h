// EXM map file with complex pixels (float real part, then float imaginary part); the value
// range covers the finite real parts.
#pragma once
#include <complex>

#include "maps/AMapFile.h"

class ACMapFile : public AMapFile {
public:
  ACMapFile() = default;
  ~ACMapFile() override = default;

  using AFile::GetLine;
  int GetLine(int row, std::complex<float>* buffer);
  AArray<std::complex<float>>* GetLine(int row);
  int PutLine(int row, const std::complex<float>* buffer);
  int PutLine(int row, AArray<std::complex<float>>& line);

  AMatrix<std::complex<float>>* GetMatrix();
  AMatrix<std::complex<float>>* GetMatrix(const AMatrixRect& rect);
  int PutMatrix(AMatrix<std::complex<float>>& matrix);
  int PutMatrix(AMatrix<std::complex<float>>& matrix, const AMatrixRect& rect);
};
