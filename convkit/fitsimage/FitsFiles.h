// FITS files opened and created by plain path: "[", "(", "!" and "-" in a name are ordinary characters,
// never the FITS library's filters, extensions or overwrite prefix.
#pragma once
#include <string>

#include <fitsio.h>

namespace fitsfiles {

// Read-only; the library's status (0 on success).
int OpenRead(fitsfile** f, const std::string& path, int* status);
// A new file; an existing one is refused.
int Create(fitsfile** f, const std::string& path, int* status);
// Closes when open (also after an error, keeping the first status) and sets f to null.
int Close(fitsfile*& f, int* status);

// The library's text of a status, at most 30 characters.
std::string StatusText(int status);

}  // namespace fitsfiles
