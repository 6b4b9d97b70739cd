// FITS files opened and created by plain path: "[", "(", "!" and "-" in a name are ordinary characters,
// never the FITS library's filters, extensions or overwrite prefix.
#pragma once
#include <string>

#include <fitsio.h>

namespace fitsfiles {

// Read-only; the library's status (0 on success). A header with a card that would overrun the library's
// value buffers is refused with BAD_KEYCHAR before the library reads it.
int OpenRead(fitsfile** f, const std::string& path, int* status);
// A new file; an existing one is refused.
int Create(fitsfile** f, const std::string& path, int* status);
// Closes when open (also after an error, keeping the first status) and sets f to null.
int Close(fitsfile*& f, int* status);

// An integer keyword, read as a double and converted here: the library's own integer conversion
// overruns a buffer on long malformed values. A fraction is cut toward zero as the library does;
// a value outside the type gives NUM_OVERFLOW. The library's status (KEY_NO_EXIST, BAD_C2D, ...).
int ReadIntKey(fitsfile* f, const char* key, int* value, int* status);
int ReadIntKey(fitsfile* f, const char* key, long* value, int* status);

// The library's text of a status, at most 30 characters.
std::string StatusText(int status);

}  // namespace fitsfiles
