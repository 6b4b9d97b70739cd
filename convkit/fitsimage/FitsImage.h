// FITS images and EXM maps both ways, on a plain header record (no FITS library types in this header): the header keywords of a map written as a
// four-axis image, the sky axes of an image read back, the first plane turned into map rows and columns.
// The EXM side (file classes, messages, progress) belongs to the caller, behind the interfaces below.
#pragma once
#include <cstdint>
#include <string>

// Minimum and maximum; (1e38, -1e38) while empty.
struct FitsRange {
  double min = 1e38;
  double max = -1e38;
};

// The fields of an EXM map header that the conversions carry, with the map's shape and ranges.
struct FitsMapHeader {
  std::string source;  // at most 15 characters are kept in a map
  int32_t epoch = 0;
  double ra = 0;       // centre, degrees
  double dec = 0;
  std::string unit;
  bool hasStokes = false;  // a STOKES axis set the first polarisation item
  int stokesCode = 0;      // FITS Stokes code of the first polarisation item
  double freq = 0;         // Hz
  bool hasDate = false;    // the image had a DATE-OBS that parsed
  double obsDate = 0;      // Julian date
  double bmaj = 0, bmin = 0;  // restoring beam: full widths at half maximum in arc seconds, 0 when none
  double bpa = 0;             // its position angle in degrees
  FitsRange x, y, z;       // columns and rows in arc seconds from the centre; pixel values
  int32_t nrows = 0, ncols = 0;
};

// Status values of the conversions beside the FITS library's own (which are all below 1000).
enum ConvStatus : int {
  kConvOk = 0,
  kConvCantOpenInput = 2001,
  kConvNoRa,
  kConvNoDec,
  kConvCantCreate,
  kConvCantWriteHeader,
  kConvCantWriteRanges,
  kConvCantWriteMatrix,
  kConvCantReadRow,
  kConvCloseFailed,
  kConvNoMemory,
  kConvCancelled,
  kConvBadMap,
};

// How a conversion tells its caller what happens.
class ConvReport {
public:
  virtual ~ConvReport() = default;
  virtual void Message(const std::string& text) = 0;  // a conversion's own text
  virtual void FitsError(int status) = 0;             // an error of the FITS library
  virtual void Progress(int percent) = 0;
  virtual bool Cancelled() { return false; }
};

// Rows of a map, read on demand; row 0 is the first row of the map.
class MapRows {
public:
  virtual ~MapRows() = default;
  virtual bool Row(int row, float* values) = 0;  // ncols values
  virtual std::string Source() const = 0;        // named in the read failure
};

// Where a converted image goes: an EXM map file of the caller's classes.
class ExmTarget {
public:
  virtual ~ExmTarget() = default;
  virtual bool Create(const std::string& path) = 0;
  virtual bool WriteHeader(const FitsMapHeader& h) = 0;
  virtual bool WriteRanges(const FitsMapHeader& h) = 0;
  // rows x columns pixels, row after row; the value range comes from the finite pixels.
  virtual bool WriteMatrix(const float* pixels, int rows, int columns) = 0;
  virtual bool Close() = 0;
};

namespace fitsimage {

// Arc seconds per pixel of a range over n pixels; 1 when n < 2 or the range has no extent.
double PixelStep(const FitsRange& r, int n);
// Reference pixel of the centre: 1 - trunc(lo / step - 1e-6).
double ReferencePixel(double lo, double step);

// Writes the map as a four-axis float image (ncols, nrows, 1, 1) to out, through a scratch file that replaces
// out only when every row was written. EQUINOX and RADESYS stand beside EPOCH, and a map with a beam gets BMAJ,
// BMIN and BPA in degrees. Messages: "Can`t Create:", "Can`t read map row: ", "Error Close:".
int ExmToFitsImage(const FitsMapHeader& h, MapRows& rows, const std::string& out, ConvReport& report);

// The first plane of the image at in as an EXM map through target. Messages: the "Not found" notes of the
// header, "Not found Ra!", "Not found Dec!", "Can`t Open:", "Can`t write header:", "Can`t write write mnmx:",
// "Can`t write null mtrx:" and the success text. Blank and NaN pixels stay NaN.
int FitsImageToExm(const std::string& in, const std::string& out, ExmTarget& target, ConvReport& report);

// The text of a status of the conversions or of the FITS library.
std::string StatusText(int status);
// The FITS library's own text of one of its statuses.
std::string LibraryText(int status);

}  // namespace fitsimage
