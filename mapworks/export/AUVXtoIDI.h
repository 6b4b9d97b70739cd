// A ZID file of the FITS-IDI kind written as a FITS-IDI file.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "import/AFWriteWork.h"

class ABFile;
class AUVXFile;
class AUVXTable;

// The step of the Stokes axis over the codes of the products: from the first code to the second, or
// for one product +1 for I, Q, U, V and -1 for the circular and linear products.
int StokesAxisStep(const int16_t* codes, int count);

// Writes one table as a binary-table extension named extName, its rows big-endian; the
// table's own rows are left as they were. 0 at the first failed write.
bool writeTableHDU(ABFile& out, AUVXTable& table, const char* extName);

// Writes the primary header, the tables and a UV_DATA row for every record into a scratch
// file beside outPath, which replaces outPath only when everything was written. link.text
// gets the step ("Write AN table..."), link.ask the failure's message. 1 completed, 0
// cancelled, -1 failed; on cancel or failure nothing is left and an older outPath stays.
int WriteIDIFile(AUVXFile& zid, const CString& outPath, const AFWorkLink& link, CString* error = nullptr);
