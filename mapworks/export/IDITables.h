// The antenna, source and frequency tables of a ZID file in the layout of FITS-IDI, whatever layout
// the file holds them in (the correlator's own, the AIPS tables of a UV-FITS file, or the suite's).
#pragma once
#include <memory>
#include <string>

class AUVXTable;

struct IDITableShape {
  int bands = 1;                // max(1, IF count)
  char polA = 'R', polB = 'L';  // feed polarisations of the products
  double refFreq = 0;           // Hz
  double timeCentre = 0;        // days from the observation date
  double timeSpan = 1;          // days
  std::string arrayName;        // ARRNAM where the table has none
  std::string date;             // RDATE where the table has none, "YYYY-MM-DD"
};

// Null when the table already holds every column of its FITS-IDI layout (it is written as it stands),
// else the table rebuilt: the layout's columns in order, each from the column of that name, of its
// AIPS name or of a stand-in, else zero or blank; then the table's other columns as they were. The
// layout's keywords that the table lacks are added.
std::unique_ptr<AUVXTable> IDIArrayGeometry(const AUVXTable& an, const IDITableShape& shape);
std::unique_ptr<AUVXTable> IDISource(const AUVXTable& su, const IDITableShape& shape);
std::unique_ptr<AUVXTable> IDIFrequency(const AUVXTable& fq, const IDITableShape& shape);
// The ANTENNA table of a file that has none, from its antenna table's names, numbers and feeds.
std::unique_ptr<AUVXTable> IDIAntennaFrom(const AUVXTable& an, const IDITableShape& shape);
