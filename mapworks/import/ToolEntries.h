// The library's entry points of the UV-FITS import and the frequency averaging.
#pragma once
#include <platcore/CString.h>

class CWnd;

// The message a window given to the import receives after a successful import, lParam the new path (the
// text lives only during the call).
#define WM_FITS_CONVERTED (WM_USER + 200)
// The room every caller gives for the output path; a longer path is refused.
constexpr int kConvertPathRoom = 4096;

// Converts a UV-FITS file into a ZID file through the import sheet. 1 written; 0 cancelled or failed;
// -1 not FITS, -2 headers unreadable, -3 not UV-FITS, -4 a short file not continued, -5 not opened or the
// scan stopped. outputPath (kConvertPathRoom bytes, or null) receives the new path; notify (or null) gets
// WM_FITS_CONVERTED.
int Convert_FITS_ZID(const CString& path, char* outputPath, CWnd* notify);
// Averages channels and IFs of a ZID file into a copy; 1 when it was written.
int fnChannelsAverage(const CString& path);
