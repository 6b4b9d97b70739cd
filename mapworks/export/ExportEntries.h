// The library's entry point of the export of a ZID file to UV-FITS or FITS-IDI.
#pragma once
#include <platcore/CString.h>

// Exports a ZID file through the "Enter history" dialog (a frequency table of the UV-FITS kind, output
// ".uvf") or the "Convert to IDI-File" dialog (output ".idifits"). 0 when the file was written, 1 when the
// dialog was closed otherwise or the export stopped or failed, -1 when the file is not a ZID file.
int Convert_ZID_FITS(const CString& path);
