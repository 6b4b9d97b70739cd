// The suite's EXM map classes on either side of the FITS image conversions.
#pragma once
#include "fitsimage/FitsImage.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"

// Writes a converted image through AMapFile and AMapHeader. A header without a STOKES axis keeps the
// Stokes combination of AMapHeader's constructor.
class AMapFileTarget : public ExmTarget {
public:
  bool Create(const std::string& path) override;
  bool WriteHeader(const FitsMapHeader& h) override;
  bool WriteRanges(const FitsMapHeader& h) override;
  bool WriteMatrix(const float* pixels, int rows, int columns) override;
  bool Close() override;

private:
  AMapFile file_;
};

// The plain record of a map header, its ranges and its shape.
FitsMapHeader FitsHeaderOf(const AMapHeader& header, const TMinMax& range, int rows, int columns);
