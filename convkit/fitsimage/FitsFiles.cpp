#include "fitsimage/FitsFiles.h"

#include <cmath>
#include <limits>

namespace fitsfiles {

namespace {

// The disk-file calls take names literally, except that a relative name is read from the current folder;
// "./" keeps a leading blank from being skipped.
std::string literal(const std::string& path) {
  if (!path.empty() && path[0] != '/' && path[0] != '.') return "./" + path;
  return path;
}

template <typename T>
int readIntKey(fitsfile* f, const char* key, T* value, int* status) {
  if (*status > 0) return *status;
  double d = 0;
  if (fits_read_key(f, TDOUBLE, key, &d, nullptr, status) > 0) return *status;
  d = std::trunc(d);
  // max + 1 is exact in a double where max itself is not
  if (!(d >= (double)std::numeric_limits<T>::min() && d < (double)std::numeric_limits<T>::max() + 1.0))
    return *status = NUM_OVERFLOW;
  *value = (T)d;
  return 0;
}

}  // namespace

int ReadIntKey(fitsfile* f, const char* key, int* value, int* status) { return readIntKey(f, key, value, status); }
int ReadIntKey(fitsfile* f, const char* key, long* value, int* status) { return readIntKey(f, key, value, status); }

int OpenRead(fitsfile** f, const std::string& path, int* status) {
  *f = nullptr;
  if (*status > 0) return *status;
  if (path.empty()) return *status = FILE_NOT_OPENED;
  return fits_open_diskfile(f, literal(path).c_str(), READONLY, status);
}

int Create(fitsfile** f, const std::string& path, int* status) {
  *f = nullptr;
  if (*status > 0) return *status;
  if (path.empty()) return *status = FILE_NOT_CREATED;
  return fits_create_diskfile(f, literal(path).c_str(), status);
}

int Close(fitsfile*& f, int* status) {
  if (f) fits_close_file(f, status);
  f = nullptr;
  return *status;
}

std::string StatusText(int status) {
  char text[FLEN_STATUS] = {0};
  fits_get_errstatus(status, text);
  return text;
}

}  // namespace fitsfiles
