#include "fitsimage/FitsFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace fitsfiles {

namespace {

// The disk-file calls take names literally, except that a relative name is read from the current folder;
// "./" keeps a leading blank from being skipped.
std::string literal(const std::string& path) {
  if (!path.empty() && path[0] != '/' && path[0] != '.') return "./" + path;
  return path;
}

// The FITS library copies a keyword's value into buffers of 70 characters. A card with a character right
// after the "=" in column 9 holds a value of 71 and overruns them, so such headers are refused before the
// library reads them. Walks the headers as the library would: the data size from BITPIX, NAXISn, PCOUNT,
// GCOUNT and GROUPS; the walk ends where the file stops looking like FITS (the library's own errors then).
bool cardsFitTheLibrary(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;
  char block[2880];
  long long offset = 0;
  bool sound = true;
  for (int hdu = 0; sound; ++hdu) {
    long long bitpix = 0, naxis = 0, pcount = 0, gcount = 1;
    bool groups = false, end = false;
    std::vector<long long> axes;
    for (bool first = true; !end; first = false) {
      if (fseeko(f, offset, SEEK_SET) != 0 || std::fread(block, 1, sizeof block, f) != sizeof block) goto done;
      if (first && std::memcmp(block, hdu == 0 ? "SIMPLE  =" : "XTENSION=", 9) != 0) goto done;
      offset += (long long)sizeof block;
      for (int c = 0; c < 36; ++c) {
        const char* card = block + 80 * c;
        if (std::memcmp(card, "END     ", 8) == 0) {
          end = true;
          break;
        }
        if (card[8] != '=') continue;
        if (card[9] != ' ') {
          sound = false;
          goto done;
        }
        char value[71];
        std::memcpy(value, card + 10, 70);
        value[70] = 0;
        std::string key(card, 8);
        key.erase(key.find_last_not_of(' ') + 1);
        long long v = std::strtoll(value, nullptr, 10);
        if (key == "BITPIX") bitpix = v;
        else if (key == "NAXIS") naxis = v;
        else if (key == "PCOUNT") pcount = v;
        else if (key == "GCOUNT") gcount = v;
        else if (key == "GROUPS") groups = std::strchr(value, 'T') != nullptr;
        else if (key.size() > 5 && key.compare(0, 5, "NAXIS") == 0) {
          long n = std::strtol(key.c_str() + 5, nullptr, 10);
          if (n >= 1 && n <= 999) {
            if ((long)axes.size() < n) axes.resize((size_t)n, 0);
            axes[(size_t)n - 1] = v;
          }
        }
      }
    }
    if (naxis < 0 || naxis > 999 || pcount < 0 || gcount < 0 || bitpix == 0) break;
    axes.resize((size_t)naxis, 0);
    double size = 0;
    if (naxis > 0) {
      size = 1;
      for (size_t i = groups && axes[0] == 0 ? 1 : 0; i < axes.size(); ++i) size *= (double)std::max(0LL, axes[i]);
      size = (double)std::llabs(bitpix) / 8 * (double)gcount * ((double)pcount + size);
    }
    if (size > 9e15) break;
    offset += ((long long)size + 2879) / 2880 * 2880;
  }
done:
  std::fclose(f);
  return sound;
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
  if (!cardsFitTheLibrary(path)) return *status = BAD_KEYCHAR;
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
