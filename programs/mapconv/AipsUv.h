// FITS-IDI files, and FITS files with an "AIPS UV" binary table, written as AIPS random-groups UV-FITS.
#pragma once
#include <fitsio.h>

// Rewrites TTYPEn of the column whose name matches oldName ignoring case, keeping its comment. Returns the
// library status (COL_NOT_FOUND when no column matches).
int renameColumn(fitsfile* table, const char* oldName, const char* newName);
